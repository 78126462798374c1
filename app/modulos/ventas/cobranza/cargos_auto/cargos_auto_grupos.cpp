/*
 * Turns the list of charges into what the panel shows: groups by client, estimated monthly totals
 * and the texts of rows and summary. The functions keep no state between calls, apart from the
 * fixed list of filters, and the row texts rely on the charge's own labels.
 */
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_grupos.h"

#include "core/formato/formato_moneda.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"

#include <QHash>
#include <QStringList>

namespace nuvra {

// A weekly charge of 300 counts as 300 × 52 / 12 = 1300 a month; any other charge counts as its
// plain amount.
double CintaCargoAuto::montoMensualEstimado() const {
    // Un mes tiene 52/12 semanas; se multiplica antes de dividir para no perder precisión.
    return esSemanal() ? (monto * 52) / 12 : monto;
}

double GrupoClienteCargosAuto::mensualEstimado() const {
    double suma = 0;
    for (const auto& c : cargos)
        if (c.estado == u"ACTIVO") suma += c.montoMensualEstimado();
    return suma;
}

// One pass with a hash from client id to position in the result. Charges of clients 7, 3, 7 give
// two groups: 7 with two charges, then 3 with one. Positions stay valid because groups are only
// appended.
QList<GrupoClienteCargosAuto> agruparCargosAutoPorCliente(const QList<CintaCargoAuto>& cargos) {
    QList<GrupoClienteCargosAuto> grupos;
    QHash<qint64, qsizetype> posicion;
    for (const auto& c : cargos) {
        auto it = posicion.constFind(c.idCliente);
        if (it == posicion.constEnd()) {
            it = posicion.insert(c.idCliente, grupos.size());
            grupos.append(GrupoClienteCargosAuto{c.idCliente, {}, {}});
        }
        // The reference is taken after the append, which may move the list's storage.
        auto& g = grupos[*it];
        g.nombreCliente = c.nombreCliente;
        g.cargos.append(c);
    }
    return grupos;
}

// Built on the first call and kept until the program ends, so the reference can be held. The key
// "VIGENTES" is also the controller's initial filter.
const QList<FiltroEstadoCargosAuto>& filtrosEstadoCargosAuto() {
    static const QList<FiltroEstadoCargosAuto> filtros{
        {QStringLiteral("VIGENTES"), QStringLiteral("Activos")},
        {QStringLiteral("PROXIMOS"), QStringLiteral(u"Próximos 5 días")},
        {QStringLiteral("PAUSADO_SIN_SUBGRUPO"), QStringLiteral("En pausa")},
        {QStringLiteral("CANCELADOS"), QStringLiteral("Cancelados")},
    };
    return filtros;
}

QString nombreVisibleClienteCargosAuto(const QString& nombre) {
    return nombre.isEmpty() ? QStringLiteral("Cliente") : nombre;
}

QString tituloFilaCargoAuto(const CintaCargoAuto& cargo) {
    return formatoMoneda(cargo.monto) + QStringLiteral("  ") + cargo.descripcion();
}

QString subtituloFilaCargoAuto(const CintaCargoAuto& cargo) {
    QStringList partes;
    if (!cargo.nombreGrupo.isEmpty()) partes << cargo.nombreGrupo;
    partes << cargo.etiquetaFrecuencia();
    // The date is read only after checking that it exists; a charge that is not active shows its
    // state at the end instead of a next payment.
    if (cargo.esActivo() && cargo.proximaFecha)
        partes << QStringLiteral(u"próximo ") + etiquetaFechaCargoAuto(*cargo.proximaFecha) +
                      QStringLiteral(" (") + cargo.etiquetaCuando().toLower() + u')';
    if (const QString pagado = cargo.etiquetaPagadoHasta(); !pagado.isEmpty()) partes << pagado;
    if (!cargo.esActivo()) partes << etiquetaEstadoCargoAuto(cargo.estado);
    return partes.join(QStringLiteral(u" · "));
}

// With 3 active, 0 paused and 2 clients the text is "3 activos · 2 clientes".
QString resumenPanelCargosAuto(const PanelCargosAuto& panel) {
    QStringList partes{QString::number(panel.activos) + QStringLiteral(" activos")};
    if (panel.pausados > 0) partes << QString::number(panel.pausados) + QStringLiteral(" en pausa");
    partes << QString::number(panel.clientes) + QStringLiteral(" clientes");
    return partes.join(QStringLiteral(u" · "));
}

} // namespace nuvra
