#pragma once

#include "models/articulo_lista_item.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace nuvra {

class BotonIcono;
class IndicadorCircular;

// Lo que el dueño del cuadro calculó para el texto escrito.
struct SugerenciasBuscador {
    QString consulta;
    QStringList frases;
    std::optional<ArticuloListaItem> producto;
    QMap<QString, ArticuloListaItem> productosPorFrase;

    bool vacias() const { return frases.isEmpty() && !producto; }
    bool operator==(const SugerenciasBuscador&) const = default;
};

// La lista de sugerencias dentro del panel: primero el producto casi exacto, luego una fila
// por frase. Una frase se elige al bajar el puntero sobre ella (antes de que el campo pierda
// el foco). Nada aquí toma el foco.
class SugerenciasBusquedaArticulos : public QFrame {
    Q_OBJECT
public:
    SugerenciasBusquedaArticulos(const SugerenciasBuscador& sugerencias, QWidget* parent = nullptr);

Q_SIGNALS:
    void fraseElegida(const QString& frase);
    void productoElegido(const nuvra::ArticuloListaItem& articulo);
    void agregarAlCarrito(const nuvra::ArticuloListaItem& articulo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ajustarAltoFrases_();

    class ModeloFrasesSugeridas* modeloFrases_ = nullptr;
    QListView* vistaFrases_ = nullptr;
};

// La casilla "Incluir descripción" del cuadro de búsqueda; en pantallas angostas, sin texto.
class OpcionIncluirDescripcion : public QWidget {
    Q_OBJECT
public:
    explicit OpcionIncluirDescripcion(QWidget* parent = nullptr);
    void setValor(bool valor);
    void setAngosta(bool angosta);
    QCheckBox* casilla() const { return casilla_; }

Q_SIGNALS:
    void cambiada(bool valor);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QCheckBox* casilla_ = nullptr;
    QLabel* etiqueta_ = nullptr;
};

// El cuadro de búsqueda del inventario: el campo con sus botones de limpiar, escanear y
// buscar por imagen, la opción de buscar en descripciones y un panel flotante de
// sugerencias bajo el cuadro mientras tiene el foco. No busca nada: su dueño le da el texto
// y las sugerencias y recibe cada acción.
//
// El panel vive en la ventana, encima de todo. Un clic o arrastre fuera de él lo cierra y
// sigue su camino hacia lo que se tocó; el panel sigue al cuadro cuando la ventana cambia
// de tamaño.
class BuscadorArticulos : public QFrame {
    Q_OBJECT
public:
    explicit BuscadorArticulos(QWidget* parent = nullptr);
    ~BuscadorArticulos() override;

    QLineEdit* campo() const { return campo_; }
    void setIncluirDescripcion(bool valor);
    bool incluirDescripcion() const { return incluirDescripcion_; }
    void setBuscandoImagen(bool ocupado);
    // Nuevas sugerencias del dueño; iguales a las anteriores no tocan el panel.
    void setSugerencias(const SugerenciasBuscador& sugerencias);

    bool enfocado() const { return enfocado_; }
    // El panel insertado en la ventana, o nullptr.
    QWidget* panel() const { return panel_.data(); }
    int esperaPerdidaFocoMs() const;

Q_SIGNALS:
    void textoCambiado(const QString& texto);
    void buscar(const QString& texto);
    void incluirDescripcionCambiada(bool valor);
    void fraseElegida(const QString& frase);
    void productoElegido(const nuvra::ArticuloListaItem& articulo);
    void agregarAlCarrito(const nuvra::ArticuloListaItem& articulo);
    void escanear();
    void buscarPorImagen();
    void limpiar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool tieneSugerencias() const { return !sugerencias_.vacias(); }
    bool mostrado() const { return isVisible() && window(); }
    void alCambiarFoco(bool conFoco);
    void sincronizarPanel();
    void crearPanel();
    void colocarPanel();
    void cerrarPorInteraccionFuera();
    void quitarPanel();
    void actualizarPista();
    void ajustarAncho();
    void vigilarVentana();

    QLineEdit* campo_ = nullptr;
    BotonIcono* botonLimpiar_ = nullptr;
    BotonIcono* botonEscanear_ = nullptr;
    BotonIcono* botonImagen_ = nullptr;
    IndicadorCircular* progresoImagen_ = nullptr;
    QFrame* separador_ = nullptr;
    OpcionIncluirDescripcion* opcion_ = nullptr;

    bool incluirDescripcion_ = false;
    bool enfocado_ = false;
    SugerenciasBuscador sugerencias_;
    QTimer temporizadorFoco_;
    QPointer<QFrame> panel_;
    QPointer<QWidget> ventanaVigilada_;
};

// El campo pequeño que filtra las etiquetas del panel de filtros por etiqueta.
class CampoBusquedaChipsEtiquetas : public QWidget {
    Q_OBJECT
public:
    explicit CampoBusquedaChipsEtiquetas(std::function<void(const QString&)> alCambiar,
                                         QWidget* parent = nullptr);
    QLineEdit* campo() const { return campo_; }
    // Vacía el texto y, tras el fotograma, avisa con el texto vacío; vacío ya, nada.
    void limpiar();

private:
    std::function<void(const QString&)> alCambiar_;
    QLineEdit* campo_ = nullptr;
    BotonIcono* botonLimpiar_ = nullptr;
};

} // namespace nuvra
