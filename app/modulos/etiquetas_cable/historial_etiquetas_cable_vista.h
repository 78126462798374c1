#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class EtiquetasCableController;
class IndicadorCircular;
class ModeloEtiquetasCable;
struct EtiquetaCable;
struct EtiquetaCableEvento;

// La pestaña "Historial": la búsqueda, la lista de lo impreso por páginas y, por etiqueta,
// sus acciones y su bitácora.
class HistorialEtiquetasCableVista : public QWidget {
    Q_OBJECT
public:
    explicit HistorialEtiquetasCableVista(EtiquetasCableController& c, QWidget* parent = nullptr);

    // Lo que pinta el delegado de una tarjeta: el título y los dos renglones de abajo.
    static QString primeraLineaTarjeta(const EtiquetaCable& e);
    static QString segundaLineaTarjeta(const EtiquetaCable& e);
    // El título y los renglones de un evento de la bitácora.
    static QString tituloEvento(const EtiquetaCableEvento& e);
    static QStringList lineasEvento(const EtiquetaCableEvento& e);

    // La acción elegida en el menú de una tarjeta ("reimprimir", "editar", "bitacora" u "ocultar").
    void elegirAccion(int fila, const QString& accion);
    void mostrarBitacora(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void refrescar_();
    void tocar_(const QPoint& punto);

    QPointer<EtiquetasCableController> c_;
    QLineEdit* busqueda_ = nullptr;
    QStackedWidget* estados_ = nullptr;
    IndicadorCircular* cargando_ = nullptr;
    QLabel* vacio_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloEtiquetasCable* modelo_ = nullptr;
    QPushButton* cargarMas_ = nullptr;
};

} // namespace nuvra
