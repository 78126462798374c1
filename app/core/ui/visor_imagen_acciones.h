#pragma once

#include "core/ui/dialogo_kit.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

namespace nuvra {

class BotonIcono;
class IndicadorCircular;

// Una imagen bajada para guardarla o compartirla.
struct ImagenDescargada {
    QByteArray bytes;
    QString mime;
    QString nombreArchivo;
};

// El visor a pantalla completa de una imagen en una dirección, con zoom, y las acciones
// compartir, guardar, abrir en el navegador y copiar el enlace. No guarda nada: cada
// acción baja su propia copia.
class VisorImagenAcciones {
public:
    VisorImagenAcciones() = delete;

    // `nombreBase` da el nombre de lo que se guarda o comparte ("servicio_" y el folio…).
    // Termina al cerrarse el visor; una dirección en blanco no abre nada.
    [[nodiscard]] static QCoro::Task<> mostrar(QString nombreBase, QString titulo, QString url);

    // Solo letras, dígitos, "_" y "-": un nombre base que nunca sale de su carpeta.
    static QString nombreSeguro(const QString& nombreBase);
    // Una GET sin sesión ni dirección base; sin valor si falla o llega vacía.
    [[nodiscard]] static QCoro::Task<std::optional<ImagenDescargada>> descargar(QString url, QString nombreBase);
};

// La imagen contenida en el área, que se acerca (de 1 a 5 veces) con la rueda y se
// arrastra; un doble clic la deja como al principio.
class AreaZoomImagen : public QWidget {
    Q_OBJECT
public:
    explicit AreaZoomImagen(QWidget* parent = nullptr);

    void ponerImagen(const QImage& imagen);
    qreal escala() const { return escala_; }
    QPointF desplazamiento() const { return desplazamiento_; }
    void acercar(qreal factor, QPointF centro);
    void restablecer();

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void acotar_();

    QImage imagen_;
    qreal escala_ = 1;
    QPointF desplazamiento_;
    std::optional<QPointF> arrastre_;
};

// El diálogo del visor. Lo abre VisorImagenAcciones::mostrar.
class VisorImagenDialogo : public DialogoKit {
    Q_OBJECT
    Q_PROPERTY(bool ocupado READ ocupado)
public:
    VisorImagenDialogo(QWidget* ventana, QString nombreBase, QString titulo, QString url);
    ~VisorImagenDialogo() override;

    bool ocupado() const { return ocupado_; }
    // Lo que se ve en lugar de la imagen: "cargando", "imagen" o "fallo".
    QString estadoImagen() const { return estadoImagen_; }

    void guardar();
    void compartir();
    void abrirEnNavegador();
    void copiarEnlace();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    using Accion = std::function<QCoro::Task<>()>;
    void ejecutar_(Accion accion);
    [[nodiscard]] static QCoro::Task<> correr_(QPointer<VisorImagenDialogo> visor, Accion accion);
    void ponerOcupado_(bool ocupado);
    [[nodiscard]] QCoro::Task<> cargarImagen_();
    void cerrar_();

    QString nombreBase_;
    QString titulo_;
    QString url_;
    bool ocupado_ = false;
    QString estadoImagen_ = QStringLiteral("cargando");

    AreaZoomImagen* area_ = nullptr;
    IndicadorCircular* cargando_ = nullptr;
    QLabel* rota_ = nullptr;
    IndicadorCircular* anilloOcupado_ = nullptr;
    BotonIcono* compartir_ = nullptr;
    BotonIcono* guardar_ = nullptr;
};

} // namespace nuvra
