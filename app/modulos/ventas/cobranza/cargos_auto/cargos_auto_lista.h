#pragma once

#include "core/ui/modelo_lista.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_grupos.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

// La lista del panel es una sola: la cabecera de cada cliente y sus cargos son elementos de un
// modelo que un delegado pinta.
namespace nuvra {

struct ElementoPanelCargosAuto {
    enum class Tipo { cabecera, cargo };
    Tipo tipo = Tipo::cargo;
    // El bloque del elemento (la cabecera lo lleva para abrir la cinta o filtrar).
    GrupoClienteCargosAuto grupo;
    CintaCargoAuto cargo;

    // "Cobrar ya", "Continuar" o, sin botón, vacío.
    QString textoBoton() const;
    // La acción del botón del renglón; solo cuando hay botón.
    AccionCargoAuto accionBoton() const;
};

// Cada bloque: su cabecera y un renglón por cargo.
QList<ElementoPanelCargosAuto> elementosPanelCargosAuto(const QList<GrupoClienteCargosAuto>& grupos);
// "$483.33/mes"; vacío cuando el bloque no suma nada al mes.
QString mensualCabeceraCargosAuto(const GrupoClienteCargosAuto& grupo);

class ModeloPanelCargosAuto : public ModeloLista<ElementoPanelCargosAuto> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ElementoPanelCargosAuto& e, int rol) const override;
};

class DelegadoPanelCargosAuto : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoCabecera = 44;
    static constexpr int kAltoCargo = 58;

    struct Acciones {
        std::function<void(const ElementoPanelCargosAuto&)> alTocar;
        std::function<void(const ElementoPanelCargosAuto&)> alBoton;
        std::function<void(const ElementoPanelCargosAuto&)> alAbrirCinta;
        std::function<void(const ElementoPanelCargosAuto&)> alMantener;
    };

    explicit DelegadoPanelCargosAuto(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // Dónde cae cada botón dentro del rectángulo de su fila.
    static QRect rectAbrirCinta(const QRect& fila);
    static QRect rectBoton(const QRect& fila, const QString& texto);

private:
    Acciones acciones_;
    QTimer mantener_;
    QPersistentModelIndex pulsado_;
    bool mantenido_ = false;
};

} // namespace nuvra
