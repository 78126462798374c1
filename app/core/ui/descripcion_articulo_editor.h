#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QTabBar;
class QTextEdit;
class QStackedWidget;

namespace nuvra {

class BotonIcono;

// El editor de descripciones (artículos, informe de visita): pestaña visual con su barra
// de formato y, si se pide, la pestaña "HTML". Su modelo es el documento de operaciones;
// el QTextEdit solo lo dibuja. Tras cada cambio entrega el HTML a su dueño, que es quien
// guarda.
class DescripcionArticuloEditor : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        QString htmlInicial;
        std::function<void(const QString&)> alCambiar;
        qreal altura = 180;
        bool mostrarPestanaHtml = false;
        // Guarda y avisa su propia falla; el editor solo queda con los cambios pendientes.
        std::function<QCoro::Task<>()> alGuardar;
        QString textoGuardar = QStringLiteral("Guardar");
        std::function<void()> alPerderFoco;
        // La subida de imágenes del cliente de artículos: da la dirección pública.
        std::function<QCoro::Task<QString>(QByteArray bytes, QString nombreArchivo)> subirImagen;
    };

    explicit DescripcionArticuloEditor(Opciones opciones, QWidget* parent = nullptr);

    // El dueño vuelve a dar el HTML inicial: en blanco vacía el editor; otro texto se
    // ignora, que el editor conserva lo que el usuario escribió.
    void ponerHtmlInicial(const QString& html);

    const Json& documento() const { return documento_; }
    QString html() const;
    bool hayCambiosLocales() const { return hayCambiosLocales_; }
    bool guardando() const { return guardando_; }
    bool subiendoImagen() const { return subiendoImagen_; }

    // Las acciones de la barra, también para las pruebas.
    [[nodiscard]] QCoro::Task<> pulsarGuardar();
    [[nodiscard]] QCoro::Task<> pegarConFormato();
    [[nodiscard]] QCoro::Task<> insertarImagenDesdeOrigen(QString origen);
    [[nodiscard]] QCoro::Task<QString> subirImagenDesdeOrigen(QByteArray bytes, QString nombreArchivo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirBarra();
    void alCambiarDocumentoVisual();
    void alCambiarHtml();
    void alCambiarPestana(int indice);
    void marcarCambiosLocales();
    void recargarVisual(const Json& documento, int inicio, int fin);
    void alternarInline(const std::string& clave);
    // Pone (o quita, con null) un atributo con valor en el texto elegido.
    void ponerInline(int inicio, int largo, const std::string& clave, const Json& valor);
    void elegirColor(QWidget* boton);
    void editarEnlace(QWidget* boton);
    void ponerLinea(const std::string& clave, const Json& valor, bool alternar = true);
    void cambiarSangria(int delta);
    void quitarFormato();
    void insertarEmbed(const QString& url);
    void actualizarBotonGuardar();
    [[nodiscard]] QCoro::Task<> elegirYSubirImagen(bool camara);

    Opciones op_;
    Json documento_;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QTextEdit* visual_ = nullptr;
    QPlainTextEdit* htmlTexto_ = nullptr;
    QProgressBar* barraSubida_ = nullptr;
    QComboBox* titulos_ = nullptr;
    BotonIcono* botonGuardar_ = nullptr;
    bool aplicandoCambio_ = false;
    bool subiendoImagen_ = false;
    bool hayCambiosLocales_ = false;
    bool guardando_ = false;
};

// El texto plano de una descripción (HTML o no), recortado.
QString textoPlanoDescripcion(const std::optional<QString>& texto);

// Vista de solo lectura: HTML dibujado (con texto seleccionable) o texto plano. Los
// enlaces solo se abren si son http o https.
class DescripcionArticuloVista : public QWidget {
    Q_OBJECT
public:
    DescripcionArticuloVista(const std::optional<QString>& texto, std::function<void()> alTocar = {},
                             QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    std::function<void()> alTocar_;
};

} // namespace nuvra
