/*
 * Classifies each sync operation type, a string such as "venta.abono", by the local table tied to
 * it and the label that names it. Both lookups read one constant hash, built on first use and then
 * shared. An unknown type is not an error: it has no table and serves as its own label. The list
 * of tables is kept by hand apart from the hash, so a new table has to be added in both places.
 */
#include "core/offline/tipo_operacion_sync.h"

#include <QHash>

namespace nuvra {

namespace {

// A null tabla means the type has no table of its own here; otherwise it points to a string
// literal, which lives as long as the program.
struct Clase {
    const char* tabla;
    QString etiqueta;
};

const QHash<QString, Clase>& clases() {
    static const QHash<QString, Clase> c = {
        {QStringLiteral("venta.crear"), {nullptr, QStringLiteral("Venta")}},
        {QStringLiteral("venta.confirmar"), {nullptr, QStringLiteral("Confirmar venta")}},
        {QStringLiteral("venta.cancelar"), {nullptr, QStringLiteral("Cancelar venta")}},
        {QStringLiteral("venta.abono"), {"abono_local", QStringLiteral("Abono")}},
        {QStringLiteral("venta.liquidar"), {"abono_local", QStringLiteral("Liquidación")}},
        {QStringLiteral("venta.ajustar_saldo"), {"abono_local", QStringLiteral("Ajuste de saldo")}},
        {QStringLiteral("venta.devolver"), {"devolucion_local", QStringLiteral("Devolución de venta")}},
        {QStringLiteral("articulo.crear"), {nullptr, QStringLiteral("Alta de artículo")}},
        {QStringLiteral("articulo.actualizar"), {nullptr, QStringLiteral("Edición de artículo")}},
        {QStringLiteral("cliente.crear"), {nullptr, QStringLiteral("Alta de cliente")}},
        {QStringLiteral("cliente.actualizar"), {nullptr, QStringLiteral("Edición de cliente")}},
        {QStringLiteral("ingreso.crear"), {"ingreso_local", QStringLiteral("Ingreso de mercancía")}},
        {QStringLiteral("proveedor.devolucion"),
         {"devolucion_local", QStringLiteral("Devolución a proveedor")}},
        {QStringLiteral("inventario.ajuste"), {"ajuste_local", QStringLiteral("Ajuste de inventario")}},
        {QStringLiteral("inventario.conteo"), {"conteo_local", QStringLiteral("Conteo")}},
        {QStringLiteral("caja.movimiento"), {"caja_mov_local", QStringLiteral("Movimiento de caja")}},
        {QStringLiteral("caja.entrega"), {"entrega_local", QStringLiteral("Entrega de caja")}},
        {QStringLiteral("caja.corte"), {"corte_local", QStringLiteral("Corte de caja")}},
    };
    return c;
}

} // namespace

std::optional<QString> TipoOperacionSync::tablaLocal(const QString& tipo) {
    const auto it = clases().constFind(tipo);
    // The end check has to come first, since the end iterator can't be dereferenced. "venta.crear"
    // and an unknown type both give nullopt, so the caller can't tell them apart.
    if (it == clases().cend() || !it->tabla) return std::nullopt;
    return QString::fromLatin1(it->tabla);
}

QString TipoOperacionSync::etiqueta(const QString& tipo) {
    const auto it = clases().constFind(tipo);
    return it == clases().cend() ? tipo : it->etiqueta;
}

// Each table appears once, though several types may share it: "venta.abono", "venta.liquidar" and
// "venta.ajustar_saldo" all map to abono_local.
const QStringList& TipoOperacionSync::tablasLocales() {
    static const QStringList t = {QStringLiteral("abono_local"),      QStringLiteral("ingreso_local"),
                                  QStringLiteral("ajuste_local"),     QStringLiteral("conteo_local"),
                                  QStringLiteral("devolucion_local"), QStringLiteral("caja_mov_local"),
                                  QStringLiteral("entrega_local"),    QStringLiteral("corte_local")};
    return t;
}

} // namespace nuvra
