#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>

// La cinta en pantalla es una sola lista: los títulos de sección, los renglones (editables o
// de solo lectura), los totales y los separadores son elementos de un modelo, y un delegado
// los pinta. Así la cinta entera se desplaza como un bloque y mil renglones no cuestan nada
// hasta que se ven.
namespace nuvra {

struct ElementoListaCinta {
    enum class Tipo {
        // Título de una sección del resumen.
        titulo,
        // Un RenglonVentaCinta.
        lectura,
        // Un subtotal o total: `monto`, `texto` y sus banderas.
        resumen,
        // «-------» entre secciones.
        separador,
        // Un renglón de texto pequeño y apagado.
        nota,
        // Un renglón editable de un subgrupo.
        movimiento,
        // Un aviso centrado (la cinta vacía, la pista de captura).
        aviso,
    };
    Tipo tipo = Tipo::nota;
    QString texto;
    RenglonVentaCinta lectura;
    double monto = 0;
    bool total = false;
    bool descuento = false;
    bool subrayar = false;
    CintaCxcMovimiento movimiento;
    int posicion = 0;
    bool editando = false;
    bool ultimo = false;
    bool modoFacturar = false;
    bool seleccionado = false;
    // Ancho de la columna de montos; 0: el de siempre. Lo iguala `igualarAnchoMontosCinta`.
    int anchoMonto = 0;

    // Alto fijo del elemento; la nota de varias líneas depende del ancho.
    int alto(int ancho) const;
};

// Un renglón de subtotal o total del resumen y de sus pies.
ElementoListaCinta elementoResumenCinta(double monto, const QString& etiqueta, bool total = false,
                                        bool descuento = false, bool subrayar = false);

// El resumen: cada sección con su título, sus renglones (o «(sin renglones)») y, si no es una
// venta, sus subtotales; «-------» entre secciones. Sin secciones, «Sin deudas registradas».
QList<ElementoListaCinta> elementosResumenCinta(const QList<SeccionResumenCinta>& secciones);

// El detalle de una venta: la nota de solo lectura y sus renglones.
QList<ElementoListaCinta> elementosVentaCinta(const QList<RenglonVentaCinta>& renglones);

struct EstadoSubgrupoCinta {
    std::optional<qint64> editando{};
    bool modoFacturar = false;
    QSet<qint64> seleccion{};
    double subtotal = 0;
};

// Un subgrupo: sus renglones y el «SUBTOTAL»; sin renglones, la pista de captura.
QList<ElementoListaCinta> elementosSubgrupoCinta(const QList<CintaCxcMovimiento>& movimientos,
                                                 const EstadoSubgrupoCinta& estado);

// Los renglones de «Cómo va la cuenta»: una fila por deuda; con descuentos, el subtotal de
// las deudas y cada descuento; al final el total de la cuenta.
QList<ElementoListaCinta> renglonesPieCuentaResumen(const QList<SeccionResumenCinta>& secciones,
                                                    double total);

// Pone en todos los elementos la columna de montos del más ancho, para que un monto grande
// se vea entero y los puntos decimales sigan uno bajo otro.
void igualarAnchoMontosCinta(QList<ElementoListaCinta>& elementos);

class ModeloListaCinta : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void poner(QList<ElementoListaCinta> elementos);
    const ElementoListaCinta& elemento(int fila) const { return elementos_[fila]; }
    const QList<ElementoListaCinta>& elementos() const { return elementos_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    // El texto del elemento (el concepto visible en los movimientos) y, en `kRolRegistro`, el
    // elemento entero.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    QList<ElementoListaCinta> elementos_;
};

// Pinta cualquier elemento de la cinta; también lo usan los pies fuera de la lista.
class DelegadoListaCinta : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static void pintar(QPainter& p, const QRect& rect, const ElementoListaCinta& e);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};

} // namespace nuvra
