#pragma once

#include "core/ui/modelo_lista.h"
#include "modulos/clientes/listar_clientes/models/listar_cliente_item.h"

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

// El renglón de la lista de clientes: un modelo sobre la página leída y un delegado que pinta
// cada cliente en su tarjeta (avatar, nombre con su deuda, la línea de datos y los botones).
namespace nuvra {

// Los botones de un renglón, en el orden en que se ven.
enum class AccionClienteLista {
    cobranza,
    estadoCuenta,
    historialCinta,
    historialHojas,
    llamar,
    whatsapp,
    expediente,
    actualizar,
};

// Lo que hace cada botón; un botón sin acción no se pinta.
struct AccionesClienteListTile {
    std::function<void(const Cliente&)> editar;
    std::function<void(const Cliente&)> whatsapp;
    std::function<void(const Cliente&)> llamar;
    std::function<void(const Cliente&)> expediente;
    std::function<void(const Cliente&)> cobranza;
    std::function<void(const Cliente&)> estadoCuenta;
    std::function<void(const Cliente&)> historialCinta;
    std::function<void(const Cliente&)> historialHojas;

    const std::function<void(const Cliente&)>& de(AccionClienteLista accion) const;
};

class ClienteListTile {
public:
    ClienteListTile() = delete;

    // Dos letras del alias o del nombre: "juan pérez" JP, "ana" AN, "x" X, nada "?".
    static QString iniciales(const QString& texto);
    // "#125 · COMERCIAL DEL SUR · 222 123 · 3 notas", sin el prefijo de la lista del SAT.
    static QString metaLinea(const Cliente& cliente);
    // Los botones de este renglón, en orden: los que tienen acción, la cobranza solo con
    // deuda y la llamada y el WhatsApp solo con teléfono.
    static QList<AccionClienteLista> accionesDeFila(const ListarClienteItem& item,
                                                    const AccionesClienteListTile& acciones);
    static QString etiqueta(AccionClienteLista accion);
    static QString icono(AccionClienteLista accion);
    static QColor color(AccionClienteLista accion, bool oscuro);
};

class ModeloClientesLista : public ModeloLista<ListarClienteItem> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ListarClienteItem& item, int rol) const override;
};

class DelegadoClienteListTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 108;
    static constexpr int kSeparacion = 6;

    explicit DelegadoClienteListTile(AccionesClienteListTile acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // Dónde cae el botón n-ésimo (contando desde el primero de la izquierda) de `cuantos`,
    // dentro de un renglón.
    static QRect rectBoton(const QRect& fila, int n, int cuantos);
    // El botón del renglón que hay en un punto; -1 fuera de los botones.
    static int botonEn(const QRect& fila, int cuantos, const QPoint& punto);

    const AccionesClienteListTile& acciones() const { return acciones_; }

private:
    AccionesClienteListTile acciones_;
};

} // namespace nuvra
