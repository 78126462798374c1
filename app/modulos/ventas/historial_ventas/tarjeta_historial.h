#pragma once

#include "core/ui/modelo_lista.h"
#include "models/venta_documento.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

class QMenu;

namespace nuvra {

// Los siete colores de las tarjetas, ARGB.
struct ColoresTarjetaHistorial {
    quint32 cancelada = 0xFFE53935;
    quint32 cotizacion = 0xFFE0E0E0;
    quint32 facturaCancelada = 0xFF6A1B9A;
    quint32 unida = 0xFFE8F5E9;
    quint32 ventaContado = 0xFF43A047;
    quint32 ventaCredito = 0xFFF8BBD0;
    quint32 ventaFacturada = 0xFFFFF59D;
};

// El color de fondo de una tarjeta: gana la primera regla que aplica; los estados se
// comparan recortados y en mayúsculas.
quint32 argbFondoTarjetaHistorial(const ColoresTarjetaHistorial& colores, const QString& tipoDocumento,
                                  const QString& estadoDocumento, const QString& estadoCobro,
                                  const QString& estadoFactura, const QString& formaPago, bool tieneUnionGenerada,
                                  bool puedeDescargarCfdi);

// Luminancia relativa de WCAG 2.0; un fondo es oscuro cuando (L + 0.05)² ≤ 0.15.
double luminanciaRelativaTarjeta(const QColor& color);
bool fondoTarjetaEsOscuro(const QColor& fondo);
// Texto principal (blanco sobre oscuro, #FF1B1F3B si no) y secundario (el principal al 78 %,
// acercado al extremo que haga falta para llegar a 4.5:1 contra la tarjeta).
QColor colorTextoTarjetaHistorial(const QColor& fondo);
QColor colorTextoSecundarioTarjetaHistorial(const QColor& fondo);
// El fondo con que se pinta una tarjeta del color elegido: el mismo mientras su texto principal
// llegue a 4.5:1; si no (el verde de contado con su texto blanco), el mismo tono, oscurecido o
// aclarado lo justo para llegar.
QColor fondoLegibleTarjetaHistorial(const QColor& fondo);

// Una insignia sobre su tarjeta: fondo opaco, texto (también su icono) y borde. Su texto llega
// a 4.5:1 contra el fondo de la insignia sea cual sea el color de la tarjeta; el tono de la
// insignia se conserva mientras alcance.
struct ColoresBadgeTarjetaHistorial {
    QColor fondo;
    QColor texto;
    QColor borde;
};
ColoresBadgeTarjetaHistorial coloresBadgeTarjetaHistorial(const QColor& tarjeta, const QColor& tono);

struct BadgeHistorial {
    QString texto;
    QColor color;
    QString icono; // vacío: sin icono
};

// Los textos de las cuatro líneas de una tarjeta y sus insignias.
struct TextosTarjetaHistorial {
    QString titulo;
    QString lineaFacturado; // vacía: la línea no se muestra
    QString lineaDetalle;
    QString lineaMontos;
    QList<BadgeHistorial> badges;
};

struct EntradaMenuHistorial {
    QString valor;
    QString etiqueta;
    bool deshabilitada = false;
    bool colorError = false;
};

// Las reglas de una tarjeta del historial: textos, insignias y menú, todo a partir del
// renglón.
struct TarjetaHistorial {
    TarjetaHistorial() = delete;

    static TextosTarjetaHistorial textos(const VentaDocumentoResumen& renglon);
    // El menú en su orden; `generando` mientras se arma un PDF.
    static QList<EntradaMenuHistorial> entradasMenu(const VentaDocumentoResumen& renglon, bool generando,
                                                    bool esAdministrador);
    // El color de la insignia de quien hizo el documento: un hash del nombre (unidades UTF-16,
    // aritmética de 31 bits) sobre la paleta.
    static QColor colorBadgeUsuario_(const QString& nombre);
};

// El estado de la selección para unir de una tarjeta, como lo pasa el historial.
struct SeleccionTarjetaHistorial {
    bool activa = false;
    bool elegible = false;
    bool marcada = false;
    bool puedeAlternar = false; // hay acción de marcar/desmarcar
};

// Los renglones de la página del historial, con lo que cada tarjeta necesita para pintarse.
class ModeloTarjetasHistorial : public QAbstractListModel {
    Q_OBJECT
public:
    struct Fila {
        VentaDocumentoResumen renglon;
        QColor fondo;
        SeleccionTarjetaHistorial seleccion;
    };

    using QAbstractListModel::QAbstractListModel;

    void poner(QList<Fila> filas);
    const QList<Fila>& filas() const { return filas_; }
    const Fila* fila(int i) const { return i >= 0 && i < filas_.size() ? &filas_[i] : nullptr; }

    int rowCount(const QModelIndex& padre = {}) const override;
    // El título y el fondo de la tarjeta y, en `kRolRegistro`, la Fila entera.
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QList<Fila> filas_;
};

// Pinta cada tarjeta y atiende sus toques: el botón de opciones abre el menú, la casilla y
// el toque marcan durante la selección (o abren la vista previa fuera de ella), y mantener
// pulsado inicia o amplía la selección.
class DelegadoTarjetaHistorial : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(const VentaDocumentoResumen&)> alTocar;
        std::function<void(const VentaDocumentoResumen&)> alAlternar;
        std::function<void(const VentaDocumentoResumen&)> alMantener;
        std::function<void(const QString& valor, const VentaDocumentoResumen&)> alElegirMenu;
        std::function<bool()> generando;
        std::function<bool()> esAdministrador;
    };

    static constexpr int kSeparacion = 8;
    static constexpr int kMantenerMs = 500;

    explicit DelegadoTarjetaHistorial(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // La tarjeta dentro del renglón, y en ella el botón de opciones y la casilla.
    static QRect rectTarjeta(const QRect& renglon);
    static QRect rectBotonMenu(const QRect& tarjeta);
    static QRect rectCasilla(const QRect& tarjeta);

    // El menú de un renglón (el último armado queda a la vista de las pruebas).
    QMenu* construirMenu(const VentaDocumentoResumen& renglon, QWidget* padre);
    QMenu* ultimoMenu() const { return ultimoMenu_; }

    // Pinta una tarjeta suelta en el rectángulo dado (también para las capturas).
    static void pintarTarjeta(QPainter* p, const QRect& tarjeta, const ModeloTarjetasHistorial::Fila& fila);

private:
    Acciones acciones_;
    QTimer mantener_;
    QPersistentModelIndex pulsado_;
    bool mantenido_ = false;
    QMenu* ultimoMenu_ = nullptr;
};

} // namespace nuvra
