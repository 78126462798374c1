/*
 * Turns an automatic charge and its cinta into plain display data, and builds the keys and checks
 * used when acting on that charge. Everything is computed from the arguments on each call, so
 * content must be built again after the charge changes. Sheet rows carry an action value and
 * subgroup rows carry an optional charge id, which is how a caller knows what a chosen row means.
 * Both builders pass their optional pieces through one joining helper, so missing data leaves no
 * gap in the text.
 */
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"

namespace nuvra {

namespace {

// Blank parts are dropped before joining, so an empty client name, "Norte" and "Activo" give
// "Norte · Activo" with no leading separator. Parts that stay keep their own spaces, since trim is
// only used for the test.
QString unirNoVaciosCargoAuto(const QStringList& partes) {
    QStringList r;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) r << p;
    return r.join(QStringLiteral(" · "));
}

} // namespace

QString etiquetaEstadoCargoAuto(const QString& estado) {
    if (estado == u"ACTIVO") return QStringLiteral("Activo");
    if (estado == u"PAUSADO_SIN_SUBGRUPO") return QStringLiteral("En pausa (sin subgrupo)");
    if (estado == u"CANCELADO") return QStringLiteral("Cancelado");
    if (estado == u"TERMINADO") return QStringLiteral("Terminado");
    return estado;
}

ContenidoMenuCargoAuto contenidoMenuCargoAuto(const CintaCargoAuto& c, bool conAbrirCinta) {
    ContenidoMenuCargoAuto m;
    m.titulo = c.descripcion();
    if (m.titulo.trimmed().isEmpty()) m.titulo = QStringLiteral("Cargo automático");
    m.monto = formatoMoneda(c.monto);
    m.lineaEstado = unirNoVaciosCargoAuto(
        {conAbrirCinta ? c.nombreCliente : QString(), c.nombreGrupo, etiquetaEstadoCargoAuto(c.estado)});

    // Empty when there is no next date; the rows that insert this text are added only under the
    // condition below.
    const QString proxima = etiquetaFechaCargoAuto(c.proximaFecha.value_or(QString()));
    // Both conditions are needed: this gates the next-date detail and the three actions that work
    // on that date, two of which print it in their subtitle.
    const bool programado = c.esActivo() && c.proximaFecha.has_value();
    m.detalles << c.etiquetaFrecuencia();
    if (programado)
        m.detalles << QStringLiteral("Próximo: ") + proxima + QStringLiteral(" (") + c.etiquetaCuando() +
                          u')';
    if (const QString pagado = c.etiquetaPagadoHasta(); !pagado.isEmpty()) m.detalles << pagado;
    // The first four characters supply the year, as in 2025 from 2025-03-05, so this relies on
    // year-first text.
    if (c.fechaFin)
        m.detalles << QStringLiteral("Hasta: ") + etiquetaFechaCargoAuto(*c.fechaFin) + u' ' +
                          c.fechaFin->left(4);
    if (!c.saltados.isEmpty()) {
        QStringList dias;
        for (const QString& s : c.saltados)
            dias << etiquetaFechaCargoAuto(s);
        m.detalles << QStringLiteral("Saltado: ") + dias.join(QStringLiteral(", "));
    }
    if (!c.nombreUsuarioCreador.isEmpty()) m.detalles << QStringLiteral("Creó: ") + c.nombreUsuarioCreador;

    using A = AccionCargoAuto;
    if (programado) {
        m.acciones << FilaAccionCargoAuto{
            A::cobrarYa, QStringLiteral("playlist_add"), QStringLiteral("Cobrar ya"),
            QStringLiteral("Agrega el de ") + proxima + QStringLiteral(" a la Cinta")};
        m.acciones << FilaAccionCargoAuto{A::adelantar, QStringLiteral("fast_forward"),
                                          QStringLiteral("Cobrar por adelantado…"),
                                          QStringLiteral("Varios periodos en un renglón")};
        m.acciones << FilaAccionCargoAuto{A::saltar, QStringLiteral("skip_next"),
                                          QStringLiteral("Saltar próxima fecha"),
                                          QStringLiteral("No cobra el ") + proxima};
    }
    // Depends on its own flag and not on a next date, so undo can be offered when the three rows
    // above are absent.
    if (c.puedeDeshacerAdelanto)
        m.acciones << FilaAccionCargoAuto{A::deshacerAdelanto, QStringLiteral("undo"),
                                          QStringLiteral("Deshacer adelanto"),
                                          QStringLiteral("Quita el renglón y regresa las fechas")};
    if (c.esPausado())
        m.acciones << FilaAccionCargoAuto{
            A::reanudar, QStringLiteral("play_arrow"), QStringLiteral("Continuar en un subgrupo…"), {}};
    if (c.esVigente())
        m.acciones << FilaAccionCargoAuto{
            A::editar, QStringLiteral("edit"), QStringLiteral("Editar monto y concepto"), {}};
    if (conAbrirCinta)
        m.acciones << FilaAccionCargoAuto{
            A::abrirCinta, QStringLiteral("receipt"), QStringLiteral("Abrir Cinta"), {}};
    // Kept apart from the edit row, which has the same condition, so that this one stays last. A
    // paused charge gets another title but the same action, and the final true marks the row for
    // the error color.
    if (c.esVigente())
        m.acciones << FilaAccionCargoAuto{A::cancelar,
                                          QStringLiteral("cancel"),
                                          c.esPausado() ? QStringLiteral("Terminar cargo automático")
                                                        : QStringLiteral("Cancelar cargo automático"),
                                          {},
                                          true};
    return m;
}

QList<FilaCargoAutoSubgrupo> filasCargoAutoSubgrupo(const std::optional<CintaCxcCliente>& cinta,
                                                    const CintaCxcGrupo& grupo) {
    QList<FilaCargoAutoSubgrupo> r;
    if (grupo.nombreGrupo == u"Descuentos") return r;
    if (cinta) {
        for (const CintaCargoAuto& c : cinta->cargosDeGrupo(grupo.idCuenta)) {
            QStringList sub{c.etiquetaFrecuencia()};
            if (c.proximaFecha) sub << QStringLiteral("próximo ") + etiquetaFechaCargoAuto(*c.proximaFecha);
            // May add an empty text; the joining helper removes it.
            sub << c.etiquetaPagadoHasta();
            r << FilaCargoAutoSubgrupo{QStringLiteral("repeat"),
                                       c.descripcion() + QStringLiteral(" · ") + formatoMoneda(c.monto),
                                       unirNoVaciosCargoAuto(sub), c.idCargo};
        }
    }
    // Added after any existing charges, with no id, which sets it apart as the row that creates
    // one.
    r << FilaCargoAutoSubgrupo{QStringLiteral("schedule"), QStringLiteral("Cargo automático…"),
                               QStringLiteral("Mensual o semanal en este subgrupo"), std::nullopt};
    return r;
}

QStringList sugerenciasSubgrupoCargoAuto(const std::optional<CintaCxcCliente>& cinta) {
    QStringList r;
    if (!cinta) return r;
    for (const CintaCxcGrupo& g : cinta->grupos)
        if (g.nombreGrupo != u"Descuentos") r << g.nombreGrupo;
    return r;
}

// The dash keeps different pairs apart: client 1 with account 23 gives 1-23, while client 12 with
// account 3 gives 12-3.
QString claveCrearCargoAuto(qint64 idCliente, qint64 idCuenta) {
    return crearIdempotencyKeySeguro(QStringLiteral("cargo-auto"),
                                     QString::number(idCliente) + u'-' + QString::number(idCuenta));
}

// Including the next date gives each due date its own suffix, so charging the following period is
// not taken for a repeat of this one.
QString claveCobrarYaCargoAuto(const CintaCargoAuto& c) {
    return crearIdempotencyKeySeguro(QStringLiteral("cargo-auto-ya"),
                                     QString::number(c.idCargo) + u'-' + c.proximaFecha.value_or(QString()));
}

// The period count is part of the suffix too: charge 45 due 2025-03-05 gives 45-2025-03-05-3 for
// three periods and ends in -6 for six.
QString claveAdelantoCargoAuto(const CintaCargoAuto& c, int periodos) {
    return crearIdempotencyKeySeguro(QStringLiteral("cargo-auto-adelanto"),
                                     QString::number(c.idCargo) + u'-' + c.proximaFecha.value_or(QString()) +
                                         u'-' + QString::number(periodos));
}

// Zero lies outside the accepted range, so unreadable text fails the check below without a
// separate error path.
int periodosTecleadosAdelanto(const QString& texto) {
    return parsearEnteroCapturado(texto).value_or(0);
}

bool periodosAdelantoValidos(int periodos) {
    return periodos >= 1 && periodos <= 60;
}

} // namespace nuvra
