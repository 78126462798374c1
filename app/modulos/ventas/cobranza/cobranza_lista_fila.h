#pragma once

#include "core/ui/modelo_lista.h"
#include "models/venta_documento.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

// Los renglones de la lista de deudores: un modelo sobre los que se ven y un delegado que
// pinta cada deudor con su saldo y sus tres botones.
namespace nuvra {

// "<n> d atraso · <n> notas activas" (o "Sin notas activas").
QString subtituloFilaDeudor(const ClienteCxcResumen& fila);
// "Sin resultados", "1 cliente" o "<n> clientes".
QString textoConteoDeudores(qsizetype cuantos);
// El texto de la lista vacía, según haya búsqueda o no.
QString textoVacioDeudores(const QString& busqueda);

class ModeloDeudoresCobranza : public ModeloLista<ClienteCxcResumen> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ClienteCxcResumen& fila, int rol) const override;
};

class DelegadoDeudorCobranza : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 60;
    enum class Boton { ninguno, whatsapp, cinta, estadoCuenta };

    struct Acciones {
        std::function<void(const ClienteCxcResumen&)> alTocar;
        std::function<void(const ClienteCxcResumen&)> alWhatsapp;
        std::function<void(const ClienteCxcResumen&)> alCinta;
        std::function<void(const ClienteCxcResumen&)> alEstadoCuenta;
    };

    explicit DelegadoDeudorCobranza(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // Dónde cae cada botón dentro de su fila, y qué botón hay en un punto.
    static QRect rectBoton(const QRect& fila, Boton boton);
    static Boton botonEn(const QRect& fila, const QPoint& punto);

private:
    Acciones acciones_;
    QPixmap glifoWhatsapp_;
};

} // namespace nuvra
