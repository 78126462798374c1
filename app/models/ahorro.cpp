/*
 * Turns the JSON of savings accounts, their movements and their history into plain structs, and
 * derives from them the goal progress, reminder phrases, labels and shareable text. The
 * lecturaAhorro helpers decide what a missing, null or badly typed value becomes, and the fromJson
 * methods are built on them. Reading goes from the outside in: a CintaAhorro reads its account and
 * its groups, a group reads its lines, and a line fills its shared part through leerComunes.
 * Nothing here keeps state between calls.
 */
#include "models/ahorro.h"
#include "marco/entero_acotado.h"

#include "core/formato/formato_moneda.h"
#include "services/api_cliente_base.h"
#include "models/lectura_tolerante.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace lecturaAhorro {

namespace {
// Folds a missing key and an explicit null into one nullptr, so the readers below need a single
// check for "no value".
const Json* valor(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? v : nullptr;
}
} // namespace

// Absent and null both give 0, which a caller can't tell from a real zero; where that difference
// matters, numeroOpcional is the one to use.
double numero(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    return v ? lecturaTolerante::numero(*v) : 0;
}

// Accepts a JSON number or a number written as text: 12.5 and " 12.5 " both give 12.5. Blank or
// unparsable text gives nullopt instead of 0.
std::optional<double> numeroOpcional(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<qint64> enteroOpcional(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return std::nullopt;
    // Decimals are cut toward zero, not rounded: 7.9 gives 7 and -7.9 gives -7. Text is stricter,
    // since toLongLong rejects "7.9" and the result is nullopt.
    if (v->is_number()) return enteroAcotado<qint64>(std::trunc(v->get<double>()));
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<QString> textoOpcional(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    // The word "null" arriving as text counts as absent, just like a real null, so it never gets
    // shown as if it were a value.
    if (t.isEmpty() || t == QStringLiteral("null")) return std::nullopt;
    return t;
}

// Unlike textoOpcional, this keeps surrounding spaces and gives an empty string when there is no
// value.
QString texto(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    return v ? json::textoDe(*v) : QString();
}

// Only a JSON true counts; 1 or "true" as text reads as false.
bool bandera(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<QDateTime> fechaHora(const Json& j, std::string_view clave) {
    const Json* v = valor(j, clave);
    if (!v) return std::nullopt;
    return lecturaTolerante::momentoIso(json::textoDe(*v).trimmed());
}

// Fixed notation with a dot and no thousands separators, whatever the system locale: 1234.5 gives
// "1234.50". For text meant for people, comoTexto uses formatoMoneda instead.
QString montoTexto(double monto) {
    return QString::number(monto, 'f', 2);
}

} // namespace lecturaAhorro

std::optional<ComprobanteCxp> ComprobanteCxp::desde(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    ComprobanteCxp c;
    c.accessUrl = lecturaAhorro::texto(v, "accessUrl").trimmed();
    // The check runs after trimming, so an address made only of spaces also means there is no
    // receipt.
    if (c.accessUrl.isEmpty()) return std::nullopt;
    c.mimeType = lecturaAhorro::texto(v, "mimeType");
    c.rutaProxyWeb = lecturaAhorro::textoOpcional(v, "rutaProxyWeb");
    return c;
}

std::optional<ComprobanteCxp> lecturaAhorro::comprobanteDe(const Json& j) {
    const Json* v = json::campo(j, "comprobante");
    // A null value needs no check of its own: desde rejects whatever isn't an object.
    return v ? ComprobanteCxp::desde(*v) : std::nullopt;
}

QString etiquetaFuenteAhorro(const QString& fuente, bool conAhorro) {
    if (fuente == QStringLiteral("CAJA")) return QStringLiteral("Caja");
    if (fuente == QStringLiteral("BANCO")) return QStringLiteral("Banco");
    if (fuente == QStringLiteral("PERSONAL")) return QStringLiteral("Bolsa personal");
    // Without conAhorro, the code AHORRO falls through and comes back as it is, like any code not
    // listed.
    if (conAhorro && fuente == QStringLiteral("AHORRO")) return QStringLiteral("Ahorro");
    return fuente;
}

// Never negative: with a goal of 1000 and a balance of 1200 it gives 0. It also gives 0 when there
// is no goal, so a 0 alone doesn't mean the goal was reached; metaAlcanzada answers that.
double CuentaAhorro::faltaParaMeta() const {
    if (!metaMonto || *metaMonto <= 0) return 0;
    return std::max(0.0, *metaMonto - saldo);
}

bool CuentaAhorro::metaAlcanzada() const {
    // Half a cent of tolerance absorbs floating-point residue: with a goal of 100, a balance of
    // 99.996 counts as reached, although faltaParaMeta still returns about 0.004.
    return metaMonto && *metaMonto > 0 && saldo >= *metaMonto - 0.005;
}

// Uses the avanceMeta that was read, without recomputing it from saldo and metaMonto. An absent
// value gives 0 and 130 gives 100.
int CuentaAhorro::porcentajeMeta() const {
    return enteroAcotado<int>(std::clamp(avanceMeta.value_or(0), 0.0, 100.0));
}

qint64 diaRecordatorioEnRango(const QString& frecuencia, qint64 dia) {
    // Any frequency other than SEMANAL or QUINCENAL gets the monthly limit of 31. A weekly day 9
    // becomes 7, and a day 0 becomes 1 under any frequency.
    const qint64 maximo = frecuencia == QStringLiteral("SEMANAL")     ? 7
                          : frecuencia == QStringLiteral("QUINCENAL") ? 15
                                                                      : 31;
    return std::clamp<qint64>(dia, 1, maximo);
}

std::optional<QString> CuentaAhorro::descripcionRecordatorio() const {
    // Both the frequency and the day are needed to write the phrase; with either one missing there
    // is no description.
    if (!recordatorioFrecuencia || !recordatorioDia) return std::nullopt;
    const qint64 dia = diaRecordatorioEnRango(*recordatorioFrecuencia, *recordatorioDia);
    if (*recordatorioFrecuencia == QStringLiteral("SEMANAL")) {
        static const QStringList dias{QStringLiteral("Lunes"),     QStringLiteral("Martes"),
                                      QStringLiteral("Miércoles"), QStringLiteral("Jueves"),
                                      QStringLiteral("Viernes"),   QStringLiteral("Sábado"),
                                      QStringLiteral("Domingo")};
        // Days count from 1 with Monday first, while the list counts from 0: day 3 reads index 2
        // and gives "Cada miércoles".
        const qint64 i = std::clamp<qint64>(dia - 1, 0, 6);
        return QStringLiteral("Cada ") + dias[i].toLower();
    }
    // The day is already limited to 15 here, so the second one is at most 30: day 5 gives "Días 5
    // y 20".
    if (*recordatorioFrecuencia == QStringLiteral("QUINCENAL"))
        return QStringLiteral("Días %1 y %2").arg(dia).arg(dia + 15);
    return QStringLiteral("Cada mes, día %1").arg(dia);
}

// Missing fields don't make the read fail: an absent id becomes 0, while the owner, goal and
// reminder fields stay empty so that "not set" differs from zero.
CuentaAhorro CuentaAhorro::fromJson(const Json& j) {
    CuentaAhorro c;
    c.idAhorro = lecturaAhorro::enteroOpcional(j, "idAhorro").value_or(0);
    c.nombre = lecturaAhorro::texto(j, "nombre");
    c.notas = lecturaAhorro::texto(j, "notas");
    c.idUsuarioDueno = lecturaAhorro::enteroOpcional(j, "idUsuarioDueno");
    c.nombreDueno = lecturaAhorro::texto(j, "nombreDueno");
    c.privada = lecturaAhorro::bandera(j, "privada");
    c.metaMonto = lecturaAhorro::numeroOpcional(j, "metaMonto");
    c.metaFecha = lecturaAhorro::textoOpcional(j, "metaFecha");
    c.avanceMeta = lecturaAhorro::numeroOpcional(j, "avanceMeta");
    c.recordatorioFrecuencia = lecturaAhorro::textoOpcional(j, "recordatorioFrecuencia");
    c.recordatorioDia = lecturaAhorro::enteroOpcional(j, "recordatorioDia");
    c.recordatorioMonto = lecturaAhorro::numeroOpcional(j, "recordatorioMonto");
    c.proximoRecordatorio = lecturaAhorro::textoOpcional(j, "proximoRecordatorio");
    c.saldo = lecturaAhorro::numero(j, "saldo");
    return c;
}

ResumenAhorro ResumenAhorro::fromJson(const Json& j) {
    // The members are filled by position, so this order must match their declaration in
    // ResumenAhorro.
    return ResumenAhorro{lecturaAhorro::lista<CuentaAhorro>(j, "cuentas"),
                         lecturaAhorro::numero(j, "totalAhorrado")};
}

// An origin not listed, including the default MANUAL, gives an empty string, unlike
// etiquetaFuenteAhorro, which returns the unknown code.
QString RenglonAhorro::etiquetaOrigen() const {
    if (origen == QStringLiteral("DEPOSITO")) return QStringLiteral("Depósito");
    if (origen == QStringLiteral("RETIRO")) return QStringLiteral("Retiro");
    if (origen == QStringLiteral("TRANSFERENCIA")) return QStringLiteral("Transferencia");
    if (origen == QStringLiteral("RENDIMIENTO")) return QStringLiteral("Rendimiento");
    if (origen == QStringLiteral("PAGO_DEUDA")) return QStringLiteral("Pago de deuda");
    return {};
}

void RenglonMovimiento::leerComunes(const Json& j) {
    idMovimiento = lecturaAhorro::enteroOpcional(j, "idMovimiento").value_or(0);
    monto = lecturaAhorro::numero(j, "monto");
    concepto = lecturaAhorro::texto(j, "concepto");
    textoCaptura = lecturaAhorro::texto(j, "textoCaptura");
    // Read by hand rather than with texto, which would replace the default MANUAL with an empty
    // string when the key is missing or null.
    if (const Json* o = json::campo(j, "origen"); o && !o->is_null()) origen = json::textoDe(*o);
    editable = lecturaAhorro::bandera(j, "editable");
    creadoEn = lecturaAhorro::fechaHora(j, "creadoEn");
    nombreUsuario = lecturaAhorro::texto(j, "nombreUsuario");
    fuente = lecturaAhorro::textoOpcional(j, "fuente");
    comprobante = lecturaAhorro::comprobanteDe(j);
}

RenglonAhorro RenglonAhorro::fromJson(const Json& j) {
    RenglonAhorro r;
    // leerComunes fills the inherited part; only the operation id belongs to this type.
    r.leerComunes(j);
    r.idOperacion = lecturaAhorro::enteroOpcional(j, "idOperacion");
    return r;
}

GrupoAhorro GrupoAhorro::fromJson(const Json& j) {
    GrupoAhorro g;
    g.idGrupo = lecturaAhorro::enteroOpcional(j, "idGrupo").value_or(0);
    g.nombreGrupo = lecturaAhorro::texto(j, "nombreGrupo");
    // The total is taken as received, not added up from renglones, so skipping a list element that
    // isn't an object doesn't change it.
    g.total = lecturaAhorro::numero(j, "total");
    g.sistema = lecturaAhorro::bandera(j, "sistema");
    g.renglones = lecturaAhorro::lista<RenglonAhorro>(j, "renglones");
    return g;
}

CintaAhorro CintaAhorro::fromJson(const Json& j) {
    CintaAhorro c;
    // The account is read from the same object that holds "grupos", not from a nested one.
    c.cuenta = CuentaAhorro::fromJson(j);
    c.grupos = lecturaAhorro::lista<GrupoAhorro>(j, "grupos");
    c.aviso = lecturaAhorro::textoOpcional(j, "aviso");
    return c;
}

QString CintaAhorro::comoTexto() const {
    const auto dinero = [](double v) { return formatoMoneda(v); };
    QString t;
    t += QStringLiteral("Ahorro: ") + cuenta.nombre + u'\n';
    t += QStringLiteral("Saldo: ") + dinero(cuenta.saldo) + u'\n';
    // A goal of zero or less counts as no goal, as in faltaParaMeta, and its line is left out.
    if (cuenta.metaMonto && *cuenta.metaMonto > 0) {
        t += QStringLiteral("Meta: ") + dinero(*cuenta.metaMonto) + QStringLiteral(" (") +
             QString::number(cuenta.porcentajeMeta()) + QStringLiteral("%)\n");
    }
    for (const auto& g : grupos) {
        t += u'\n';
        t += g.nombreGrupo + u'\n';
        for (const auto& r : g.renglones) {
            // The sign is written apart and the amount goes through abs, so -50 gets one leading
            // minus and positive amounts show a plus. A blank concept is replaced by textoCaptura.
            t += QStringLiteral("  ") + (r.monto >= 0 ? u'+' : u'-') + dinero(std::abs(r.monto)) +
                 QStringLiteral("  ") + (r.concepto.trimmed().isEmpty() ? r.textoCaptura : r.concepto);
            if (r.fuente) t += QStringLiteral(" [") + etiquetaFuenteAhorro(*r.fuente) + u']';
            t += u'\n';
        }
        t += QStringLiteral("  Subtotal: ") + dinero(g.total) + u'\n';
    }
    // Each line ends with a newline, so the trailing ones are removed here; the empty check must
    // come first because back() needs at least one character.
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

QString EventoHistorialAhorro::titulo() const {
    QString t;
    if (tipo == QStringLiteral("DEPOSITO"))
        t = QStringLiteral("Depósito");
    else if (tipo == QStringLiteral("RETIRO"))
        t = QStringLiteral("Retiro");
    else if (tipo == QStringLiteral("TRANSFERENCIA_SALIDA"))
        t = QStringLiteral("Transferencia enviada");
    else if (tipo == QStringLiteral("TRANSFERENCIA_ENTRADA"))
        t = QStringLiteral("Transferencia recibida");
    else if (tipo == QStringLiteral("RENDIMIENTO"))
        t = QStringLiteral("Rendimiento");
    else if (tipo == QStringLiteral("PAGO_DEUDA"))
        t = QStringLiteral("Pago de deuda");
    else
        t = tipo;
    if (anulado) t += QStringLiteral(" anulado");
    return t;
}

EventoHistorialAhorro EventoHistorialAhorro::fromJson(const Json& j) {
    EventoHistorialAhorro e;
    e.idAhorro = lecturaAhorro::enteroOpcional(j, "idAhorro").value_or(0);
    e.nombreAhorro = lecturaAhorro::texto(j, "nombreAhorro");
    e.tipo = lecturaAhorro::texto(j, "tipo");
    e.monto = lecturaAhorro::numero(j, "monto");
    e.nombreGrupo = lecturaAhorro::texto(j, "nombreGrupo");
    e.concepto = lecturaAhorro::texto(j, "concepto");
    e.fuente = lecturaAhorro::textoOpcional(j, "fuente");
    e.nota = lecturaAhorro::texto(j, "nota");
    e.creadoEn = lecturaAhorro::fechaHora(j, "creadoEn");
    e.nombreUsuario = lecturaAhorro::texto(j, "nombreUsuario");
    e.anulado = lecturaAhorro::bandera(j, "anulado");
    e.comprobante = lecturaAhorro::comprobanteDe(j);
    return e;
}

PaginaHistorialAhorro PaginaHistorialAhorro::fromJson(const Json& j) {
    return PaginaHistorialAhorro{api::leerLista<EventoHistorialAhorro>(
                                     api::miembroLista(j, "eventos", api::ElementoNoObjeto::fallar),
                                     &EventoHistorialAhorro::fromJson, api::ElementoNoObjeto::omitir),
                                 lecturaAhorro::bandera(j, "hayMas"),
                                 lecturaAhorro::enteroOpcional(j, "siguienteAntesDe")};
}

} // namespace nuvra
