/*
 * Converts CRM records between server JSON and the program's structs: activities, agenda items,
 * work sheets with their field forms, and tasks. Reading is lenient: the lecturaCrm functions
 * accept numbers sent as text and replace what is missing or unreadable with a default or an empty
 * optional. Dates follow separate paths, as UTC instants, as local wall-clock time or with their
 * own offset, and each record picks the one it needs. Writing is narrower than reading: toJson
 * leaves out several fields that fromJson accepts. Display and state rules, such as labels,
 * overdue checks and lock ownership, work on the structs already read.
 */
#include "models/crm_models.h"
#include "marco/entero_acotado.h"

#include <QRegularExpression>
#include <cmath>

namespace nuvra {

namespace {

// Treats null as missing. The readers here go through it, so a null from the server takes the same
// default as an absent key.
const Json* presente(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? v : nullptr;
}

std::optional<double> numeroDeTexto(const QString& t) {
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// ISO-8601 con fecha sola, "T" o espacio, fracción y zona opcionales. Con `aUtc` un valor
// con zona queda como instante UTC; sin él conserva su desfase.
std::optional<QDateTime> parsearIso(QString t, bool aUtc) {
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression soloDia(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    // A date alone means the start of that day in local time, whatever aUtc says. The pattern
    // checks only the shape, so "2024-02-30" gets past it and is stopped by isValid.
    if (soloDia.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        return d.startOfDay();
    }
    // Index 10 is the character right after yyyy-MM-dd. Changing a space there to "T" sends both
    // spellings down the same parse.
    if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    // Text without a zone comes out of Qt as LocalTime and is left alone. With aUtc,
    // "2024-05-01T10:00:00-06:00" becomes 16:00 UTC.
    if (aUtc && d.timeSpec() != Qt::LocalTime) d = d.toUTC();
    return d;
}

// Pads to at least two digits, so 7 gives "07".
QString dos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString diaTexto(const QDate& d) {
    return QString::number(d.year()) + u'-' + dos(d.month()) + u'-' + dos(d.day());
}

// For keys that must travel even without a value: they are written as null. The toJson methods use
// a plain if where the key should be left out instead.
Json enteroONulo(const std::optional<qint64>& v) {
    return v ? Json(*v) : Json(nullptr);
}
Json dobleONulo(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Texto de un miembro ya recortado y en mayúsculas.
QString mayusculas(const Json& j, std::string_view clave) {
    return lecturaCrm::texto(j, clave).trimmed().toUpper();
}

} // namespace

namespace lecturaCrm {

// Reads whole numbers from numbers or text. The two differ with decimals: the number 12.7 is
// truncated to 12, while the text "12.7" fails toLongLong and gives no value.
std::optional<qint64> entero(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        // Truncates towards zero and goes through enteroAcotado, because casting a double outside
        // the qint64 range directly is undefined.
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Missing, null and unreadable values all become 0, so the caller cannot tell them from a real 0.
// Use dobleOpcional when that difference matters.
double doble(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    return numeroDeTexto(json::textoDe(*v)).value_or(0);
}

std::optional<double> dobleOpcional(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    const QString t = json::textoDe(*v);
    if (t.trimmed().isEmpty()) return std::nullopt;
    return numeroDeTexto(t);
}

// For instants: a value with a zone is normalised to UTC, and one without a zone stays local.
std::optional<QDateTime> fecha(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    return parsearIso(json::textoDe(*v), true);
}

// For times that must show the same digits the server wrote. The date and time are taken as local
// and any zone or fraction after them is ignored: "2024-05-01T10:00:00Z" gives 10:00 local, not a
// converted hour.
std::optional<QDateTime> fechaWallClockDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    // Anchored only at the start, which is what lets a fraction or zone follow. Seconds are
    // optional and count as 0 when absent.
    static const QRegularExpression pared(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?)"));
    if (const auto m = pared.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime h(m.captured(4).toInt(), m.captured(5).toInt(),
                      m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        const QDateTime local(d, h, Qt::LocalTime);
        // Once the shape matches there is no second attempt: month 13 or hour 25 gives no value.
        if (local.isValid()) return local;
        return std::nullopt;
    }
    // Other shapes, such as a date alone, end up here. An instant with a zone is converted to
    // local, so a value returned by this function is in local time.
    auto d = parsearIso(t, false);
    if (!d) return std::nullopt;
    if (d->timeSpec() != Qt::LocalTime) return d->toLocalTime();
    return d;
}

std::optional<QDateTime> fechaWallClock(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    return fechaWallClockDeTexto(json::textoDe(*v));
}

// Only "S" or "s" is true. Missing, null and other texts are false, and the text is not trimmed
// here.
bool bandera(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    return v && json::textoDe(*v).toUpper() == QStringLiteral("S");
}

// porOmision covers only a missing or null member. An empty string sent by the server is returned
// empty, so callers that need a non-empty value must check for it.
QString texto(const Json& j, std::string_view clave, const QString& porOmision) {
    const Json* v = presente(j, clave);
    return v ? json::textoDe(*v) : porOmision;
}

} // namespace lecturaCrm

// Writes the date and time fields as they stand, with no zone or fraction. It is the counterpart
// of fechaWallClock: an agenda hour read as 10:00 goes back as 10:00.
QString wallClockIso(const QDateTime& m) {
    const QTime h = m.time();
    return diaTexto(m.date()) + u'T' + dos(h.hour()) + u':' + dos(h.minute()) + u':' + dos(h.second());
}

// Local values go out without a zone mark. Values with another time spec are converted to UTC
// first, and the Z is added by hand because the format string carries none.
QString isoCrm(const QDateTime& momento) {
    if (momento.timeSpec() == Qt::LocalTime)
        return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return momento.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

// Each character of separadores is a separator on its own, not part of a longer mark. Pieces are
// trimmed and blank ones dropped: "a, ,b;" with ",;" gives "a" and "b".
QStringList partesLista(const QString& texto, const QString& separadores) {
    QStringList salida;
    QString actual;
    const auto cerrar = [&] {
        const QString t = actual.trimmed();
        if (!t.isEmpty()) salida.push_back(t);
        actual.clear();
    };
    for (const QChar c : texto) {
        if (separadores.contains(c))
            cerrar();
        else
            actual += c;
    }
    // The last piece has no separator after it, so it needs this extra close or it would be lost.
    cerrar();
    return salida;
}

// ---------------------------------------------------------------- actividades y agenda

CrmActividad CrmActividad::fromJson(const Json& j) {
    CrmActividad a;
    // An activity without a client gets 0, whereas a missing idVenta stays empty so that toJson
    // can leave it out.
    a.idCliente = lecturaCrm::entero(j, "idCliente").value_or(0);
    a.idVenta = lecturaCrm::entero(j, "idVenta");
    a.tipo = lecturaCrm::texto(j, "tipo", QStringLiteral("NOTA"));
    a.titulo = lecturaCrm::texto(j, "titulo");
    a.detalle = lecturaCrm::texto(j, "detalle");
    a.proximaAccion = lecturaCrm::texto(j, "proximaAccion");
    a.fechaProxima = lecturaCrm::fecha(j, "fechaProxima");
    a.estado = lecturaCrm::texto(j, "estado", QStringLiteral("ABIERTA"));
    return a;
}

// Texts are sent even when empty. Only idVenta and fechaProxima are left out when they have no
// value.
Json CrmActividad::toJson() const {
    Json j = Json::object();
    j["idCliente"] = idCliente;
    if (idVenta) j["idVenta"] = *idVenta;
    j["tipo"] = tipo;
    j["titulo"] = titulo;
    j["detalle"] = detalle;
    j["proximaAccion"] = proximaAccion;
    if (fechaProxima) j["fechaProxima"] = isoCrm(*fechaProxima);
    j["estado"] = estado;
    return j;
}

namespace {
// Both coordinates are required, and the pair 0, 0 counts as "no place". A single zero is valid: 0
// with -99.1 is a destination.
bool hayDestino(const std::optional<double>& lat, const std::optional<double>& lon) {
    return lat && lon && !(*lat == 0 && *lon == 0);
}
} // namespace

bool CrmAgendaItem::tieneDestino() const {
    return hayDestino(latitud, longitud);
}
bool CrmAgendaItem::esPendiente() const {
    return estado.toUpper() == QStringLiteral("PENDIENTE");
}
bool CrmAgendaItem::esCancelada() const {
    return estado.toUpper() == QStringLiteral("CANCELADA");
}
// Either sign is enough, the state text or the completada flag.
bool CrmAgendaItem::esCompletada() const {
    return estado.toUpper() == QStringLiteral("COMPLETADA") || completada;
}
// Only a pending item can be overdue, and its start must be strictly before the current time.
bool CrmAgendaItem::esVencida() const {
    return esPendiente() && fechaHoraInicio < ahora();
}

// Tries the client's name, then the supplier's name with a prefix, then a bare "Proveedor" when
// only a supplier id of 1 or more is known. With none of them the label is empty.
QString CrmAgendaItem::etiquetaContacto() const {
    if (const QString c = nombreCliente.trimmed(); !c.isEmpty()) return c;
    if (const QString p = nombreProveedor.trimmed(); !p.isEmpty()) return QStringLiteral("Proveedor: ") + p;
    if (idProveedor && *idProveedor >= 1) return QStringLiteral("Proveedor");
    return {};
}

// An argument without a value keeps the current id, so this method can set ids but not clear them.
CrmAgendaItem CrmAgendaItem::copyWith(std::optional<qint64> idAgendaNuevo,
                                      std::optional<qint64> idClienteNuevo) const {
    CrmAgendaItem c = *this;
    if (idAgendaNuevo) c.idAgenda = idAgendaNuevo;
    if (idClienteNuevo) c.idCliente = idClienteNuevo;
    return c;
}

CrmAgendaItem CrmAgendaItem::fromJson(const Json& j) {
    CrmAgendaItem a;
    a.idAgenda = lecturaCrm::entero(j, "idAgenda");
    a.idCliente = lecturaCrm::entero(j, "idCliente");
    a.idProveedor = lecturaCrm::entero(j, "idProveedor");
    a.idServicio = lecturaCrm::entero(j, "idServicio");
    a.idUsuario = lecturaCrm::entero(j, "idUsuario");
    a.asignadaATodos = lecturaCrm::bandera(j, "asignadaATodos");
    a.avisoHoraServidor = lecturaCrm::bandera(j, "avisoHoraServidor");
    a.titulo = lecturaCrm::texto(j, "titulo");
    a.notas = lecturaCrm::texto(j, "notas");
    // Read as wall-clock time to match wallClockIso in toJson. A missing or unreadable start
    // becomes the current time, so the item still has a usable date.
    a.fechaHoraInicio = lecturaCrm::fechaWallClock(j, "fechaHoraInicio").value_or(ahora());
    a.duracionMinutos = lecturaCrm::entero(j, "duracionMinutos").value_or(60);
    a.recordarMinutosAntes = lecturaCrm::entero(j, "recordarMinutosAntes").value_or(60);
    // On unless told otherwise, the reverse of bandera: a missing, empty or unknown text leaves
    // the notice on, and only "N" turns it off.
    a.avisarUnDiaAntes =
        lecturaCrm::texto(j, "avisarUnDiaAntes", QStringLiteral("S")).toUpper() != QStringLiteral("N");
    a.completada = lecturaCrm::bandera(j, "completada");
    a.estado = mayusculas(j, "estado");
    // completada must already be read, because an empty state is derived from it: "S" gives
    // COMPLETADA and anything else PENDIENTE. The next test works the other way, so a COMPLETADA
    // state also raises the flag.
    if (a.estado.isEmpty())
        a.estado = a.completada ? QStringLiteral("COMPLETADA") : QStringLiteral("PENDIENTE");
    if (a.estado == QStringLiteral("COMPLETADA")) a.completada = true;
    a.nombreCliente = lecturaCrm::texto(j, "nombreCliente");
    a.nombreProveedor = lecturaCrm::texto(j, "nombreProveedor");
    // Returns no value instead of 0 for an unreadable coordinate, so that hayDestino rejects the
    // pair.
    const auto coordenada = [&](std::string_view clave) -> std::optional<double> {
        const Json* v = presente(j, clave);
        if (!v) return std::nullopt;
        if (v->is_number()) return v->get<double>();
        return numeroDeTexto(json::textoDe(*v));
    };
    const auto lat = coordenada("latitud");
    const auto lon = coordenada("longitud");
    // Coordinates and address are stored together or not at all. An address that arrives without a
    // valid pair is discarded.
    if (hayDestino(lat, lon)) {
        a.latitud = lat;
        a.longitud = lon;
        a.direccionTexto = lecturaCrm::texto(j, "direccionTexto");
    }
    return a;
}

// idAgenda, nombreCliente, nombreProveedor and avisoHoraServidor are not written to the body.
Json CrmAgendaItem::toJson() const {
    QString e = estado.trimmed().toUpper();
    if (e.isEmpty()) e = completada ? QStringLiteral("COMPLETADA") : QStringLiteral("PENDIENTE");
    Json j = Json::object();
    // Client and supplier travel as null when absent, while idServicio and idUsuario are left out
    // altogether.
    j["idCliente"] = enteroONulo(idCliente);
    j["idProveedor"] = enteroONulo(idProveedor);
    if (idServicio) j["idServicio"] = *idServicio;
    if (idUsuario) j["idUsuario"] = *idUsuario;
    j["asignadaATodos"] = json::banderaSN(asignadaATodos);
    j["titulo"] = titulo;
    j["notas"] = notas;
    j["fechaHoraInicio"] = wallClockIso(fechaHoraInicio);
    j["duracionMinutos"] = duracionMinutos;
    j["recordarMinutosAntes"] = recordarMinutosAntes;
    j["avisarUnDiaAntes"] = json::banderaSN(avisarUnDiaAntes);
    j["estado"] = e;
    // Derived from the state being sent and not from the member, so both keys agree. With estado
    // "PENDIENTE" and completada true, the flag goes out as not completed.
    j["completada"] = json::banderaSN(e == QStringLiteral("COMPLETADA"));
    if (tieneDestino()) {
        j["latitud"] = *latitud;
        j["longitud"] = *longitud;
        j["direccionTexto"] = direccionTexto;
    } else {
        // Without a destination the three keys are still sent, with nulls and an empty address,
        // instead of being left out.
        j["latitud"] = nullptr;
        j["longitud"] = nullptr;
        j["direccionTexto"] = "";
    }
    return j;
}

// ---------------------------------------------------------------- tipos de hoja

QString normalizarTipoHojaTrabajo(const QString& tipo) {
    // Trims, uppercases and joins words with underscores before the lookup, so "reparacion pc"
    // becomes REPARACION_PC and then COMPUTO. Accents are not removed: "CÁMARAS" is not in the
    // table and falls to COTIZACION. Normalising a result again gives the same result.
    QString t = tipo.trimmed().toUpper();
    t.replace(u' ', u'_');
    static const QHash<QString, QString> tabla{
        {QStringLiteral("SOFTWARE"), QStringLiteral("SOFTWARE")},
        {QStringLiteral("CAMARAS"), QStringLiteral("CAMARAS")},
        {QStringLiteral("REPARACION_CAMARAS"), QStringLiteral("CAMARAS")},
        {QStringLiteral("INSTALACION"), QStringLiteral("CAMARAS")},
        {QStringLiteral("MANTENIMIENTO"), QStringLiteral("CAMARAS")},
        {QStringLiteral("REPARACION"), QStringLiteral("CAMARAS")},
        {QStringLiteral("COMPUTO"), QStringLiteral("COMPUTO")},
        {QStringLiteral("REPARACION_PC"), QStringLiteral("COMPUTO")},
        {QStringLiteral("SERVICIOS"), QStringLiteral("SERVICIOS")},
        {QStringLiteral("SERVICIOS_PRESTADO"), QStringLiteral("SERVICIOS")},
        {QStringLiteral("SERVICIOS_PRESTADOS"), QStringLiteral("SERVICIOS")},
    };
    // Cotización, levantamiento, domicilio, visita, seguimiento y todo lo demás.
    return tabla.value(t, QStringLiteral("COTIZACION"));
}

// Only three types have a longer label. COTIZACION and COMPUTO are shown under their own
// normalised name.
QString etiquetaTipoHojaTrabajo(const QString& tipo) {
    const QString t = normalizarTipoHojaTrabajo(tipo);
    if (t == QStringLiteral("SERVICIOS")) return QStringLiteral("SERVICIOS PRESTADOS");
    if (t == QStringLiteral("SOFTWARE")) return QStringLiteral("SOFTWARE A LA MEDIDA");
    if (t == QStringLiteral("CAMARAS")) return QStringLiteral("CAMARAS CCTV");
    return t;
}

// Also true for unknown or empty types, because normalisation turns them into COTIZACION.
bool hojaTrabajoEsCotizacion(const QString& tipo) {
    return normalizarTipoHojaTrabajo(tipo) == QStringLiteral("COTIZACION");
}
// Quotation and service sheets share the same form, so this test is wider than
// hojaTrabajoEsCotizacion.
bool hojaConFichaCotizacion(const QString& tipo) {
    const QString t = normalizarTipoHojaTrabajo(tipo);
    return t == QStringLiteral("COTIZACION") || t == QStringLiteral("SERVICIOS");
}
bool hojaConFichaSoftware(const QString& tipo) {
    return normalizarTipoHojaTrabajo(tipo) == QStringLiteral("SOFTWARE");
}
bool hojaConFichaCamaras(const QString& tipo) {
    return normalizarTipoHojaTrabajo(tipo) == QStringLiteral("CAMARAS");
}
bool hojaConFichaComputo(const QString& tipo) {
    return normalizarTipoHojaTrabajo(tipo) == QStringLiteral("COMPUTO");
}

// ---------------------------------------------------------------- fichas de campo

namespace {
// Shared by the copyWith of the four forms that carry ids. The content of datos replaces
// everything, but the ids come from the original, so edited data cannot move a form to another
// record.
template <class F> F conIdsDe(const F& original, F datos) {
    datos.idFicha = original.idFicha;
    datos.idServicio = original.idServicio;
    return datos;
}
// idFicha stays empty when the form has no id yet, and CrmFichaCotizacion::fromJson relies on that
// difference. idServicio falls back to 0.
template <class F> void leerIds(F& f, const Json& j) {
    f.idFicha = lecturaCrm::entero(j, "idFicha");
    f.idServicio = lecturaCrm::entero(j, "idServicio").value_or(0);
}
} // namespace

// Compares the whole text after trimming and uppercasing, so "impresora" counts and "impresora
// laser" does not.
bool CrmFichaComputo::esImpresora() const {
    const QString t = tipoEquipo.trimmed().toUpper();
    return t == QStringLiteral("IMPRESORA") || t == QStringLiteral("MULTIFUNCIONAL");
}

CrmFichaComputo CrmFichaComputo::copyWith(const CrmFichaComputo& datos) const {
    return conIdsDe(*this, datos);
}

namespace {
// Todos los campos de la recepción son texto; van en este orden.
const std::pair<const char*, QString CrmFichaComputo::*> camposComputo[] = {
    {"modalidad", &CrmFichaComputo::modalidad},
    {"tipoEquipo", &CrmFichaComputo::tipoEquipo},
    {"marca", &CrmFichaComputo::marca},
    {"modelo", &CrmFichaComputo::modelo},
    {"numeroSerie", &CrmFichaComputo::numeroSerie},
    {"sistemaOperativo", &CrmFichaComputo::sistemaOperativo},
    {"capacidadRam", &CrmFichaComputo::capacidadRam},
    {"almacenamiento", &CrmFichaComputo::almacenamiento},
    {"fallaReportada", &CrmFichaComputo::fallaReportada},
    {"contrasenaEquipo", &CrmFichaComputo::contrasenaEquipo},
    {"accesorios", &CrmFichaComputo::accesorios},
    {"otrosAccesorios", &CrmFichaComputo::otrosAccesorios},
    {"enciende", &CrmFichaComputo::enciende},
    {"muestraImagen", &CrmFichaComputo::muestraImagen},
    {"cargaBateria", &CrmFichaComputo::cargaBateria},
    {"tecladoFunciona", &CrmFichaComputo::tecladoFunciona},
    {"humedadMojado", &CrmFichaComputo::humedadMojado},
    {"golpesRayones", &CrmFichaComputo::golpesRayones},
    {"pantallaDanada", &CrmFichaComputo::pantallaDanada},
    {"imprime", &CrmFichaComputo::imprime},
    {"alimentaPapel", &CrmFichaComputo::alimentaPapel},
    {"tieneCartuchos", &CrmFichaComputo::tieneCartuchos},
    {"observaciones", &CrmFichaComputo::observaciones},
};
} // namespace

CrmFichaComputo CrmFichaComputo::fromJson(const Json& j) {
    CrmFichaComputo f;
    leerIds(f, j);
    // The table drives reading here and writing in toJson. A new text field needs its member and
    // one entry in camposComputo, and then both directions handle it.
    for (const auto& [clave, campo] : camposComputo)
        f.*campo = lecturaCrm::texto(j, clave);
    return f;
}

// The ids are not in the table, so they are read but never sent. The other forms also leave them
// out of their body.
Json CrmFichaComputo::toJson() const {
    Json j = Json::object();
    for (const auto& [clave, campo] : camposComputo)
        j[clave] = this->*campo;
    return j;
}

CrmFichaCamaras CrmFichaCamaras::copyWith(const CrmFichaCamaras& datos) const {
    return conIdsDe(*this, datos);
}

CrmFichaCamaras CrmFichaCamaras::fromJson(const Json& j) {
    CrmFichaCamaras f;
    leerIds(f, j);
    f.modalidad = lecturaCrm::texto(j, "modalidad");
    f.direccionSitio = lecturaCrm::texto(j, "direccionSitio");
    f.tipoInstalacion = lecturaCrm::texto(j, "tipoInstalacion");
    // Camera counts are plain integers where 0 also stands for "not given". The state fields below
    // stay as free text, with no conversion to a flag.
    f.camarasEstimadas = lecturaCrm::entero(j, "camarasEstimadas").value_or(0);
    f.camarasRevisadas = lecturaCrm::entero(j, "camarasRevisadas").value_or(0);
    f.dvrNvr = lecturaCrm::texto(j, "dvrNvr");
    f.marcaModeloDvr = lecturaCrm::texto(j, "marcaModeloDvr");
    f.cableado = lecturaCrm::texto(j, "cableado");
    f.alimentacionPoE = lecturaCrm::texto(j, "alimentacionPoE");
    f.grabacionOk = lecturaCrm::texto(j, "grabacionOk");
    f.visionNocturnaOk = lecturaCrm::texto(j, "visionNocturnaOk");
    f.accesoRemotoOk = lecturaCrm::texto(j, "accesoRemotoOk");
    f.fallasDetectadas = lecturaCrm::texto(j, "fallasDetectadas");
    f.trabajoRealizado = lecturaCrm::texto(j, "trabajoRealizado");
    f.observaciones = lecturaCrm::texto(j, "observaciones");
    return f;
}

Json CrmFichaCamaras::toJson() const {
    Json j = Json::object();
    j["modalidad"] = modalidad;
    j["direccionSitio"] = direccionSitio;
    j["tipoInstalacion"] = tipoInstalacion;
    j["camarasEstimadas"] = camarasEstimadas;
    j["camarasRevisadas"] = camarasRevisadas;
    j["dvrNvr"] = dvrNvr;
    j["marcaModeloDvr"] = marcaModeloDvr;
    j["cableado"] = cableado;
    j["alimentacionPoE"] = alimentacionPoE;
    j["grabacionOk"] = grabacionOk;
    j["visionNocturnaOk"] = visionNocturnaOk;
    j["accesoRemotoOk"] = accesoRemotoOk;
    j["fallasDetectadas"] = fallasDetectadas;
    j["trabajoRealizado"] = trabajoRealizado;
    j["observaciones"] = observaciones;
    return j;
}

CrmFichaSoftware CrmFichaSoftware::copyWith(const CrmFichaSoftware& datos) const {
    return conIdsDe(*this, datos);
}

CrmFichaSoftware CrmFichaSoftware::fromJson(const Json& j) {
    CrmFichaSoftware f;
    leerIds(f, j);
    f.modalidad = lecturaCrm::texto(j, "modalidad");
    f.sistemaModulo = lecturaCrm::texto(j, "sistemaModulo");
    f.solicitudCliente = lecturaCrm::texto(j, "solicitudCliente");
    f.ambiente = lecturaCrm::texto(j, "ambiente");
    f.usuariosAfectados = lecturaCrm::texto(j, "usuariosAfectados");
    // Accepts a number or a text such as "2.5", and anything unreadable becomes 0 hours.
    f.tiempoEstimadoHoras = lecturaCrm::doble(j, "tiempoEstimadoHoras");
    f.accesosEntregados = lecturaCrm::texto(j, "accesosEntregados");
    f.capacitacionRealizada = lecturaCrm::texto(j, "capacitacionRealizada");
    f.asistentes = lecturaCrm::texto(j, "asistentes");
    f.resultado = lecturaCrm::texto(j, "resultado");
    f.observaciones = lecturaCrm::texto(j, "observaciones");
    return f;
}

Json CrmFichaSoftware::toJson() const {
    Json j = Json::object();
    j["modalidad"] = modalidad;
    j["sistemaModulo"] = sistemaModulo;
    j["solicitudCliente"] = solicitudCliente;
    j["ambiente"] = ambiente;
    j["usuariosAfectados"] = usuariosAfectados;
    j["tiempoEstimadoHoras"] = tiempoEstimadoHoras;
    j["accesosEntregados"] = accesosEntregados;
    j["capacitacionRealizada"] = capacitacionRealizada;
    j["asistentes"] = asistentes;
    j["resultado"] = resultado;
    j["observaciones"] = observaciones;
    return j;
}

CrmFichaCotizacion CrmFichaCotizacion::copyWith(const CrmFichaCotizacion& datos) const {
    return conIdsDe(*this, datos);
}

CrmFichaCotizacion CrmFichaCotizacion::fromJson(const Json& j) {
    CrmFichaCotizacion f;
    // Has to run before incluyeCotizacion is decided, since the fallback looks at idFicha.
    leerIds(f, j);
    f.rubroCotizado = lecturaCrm::texto(j, "rubroCotizado");
    f.direccionSitio = lecturaCrm::texto(j, "direccionSitio");
    f.alcanceSolicitado = lecturaCrm::texto(j, "alcanceSolicitado");
    f.necesidadesDetectadas = lecturaCrm::texto(j, "necesidadesDetectadas");
    f.incluyeMateriales = lecturaCrm::texto(j, "incluyeMateriales");
    // Las fichas guardadas antes de existir la bandera llevaban siempre su cotización.
    const QString incluye = mayusculas(j, "incluyeCotizacion");
    // Only an explicit "N" or "S" decides. Without either, a form with an id, say 12, is taken to
    // include its quotation, and one without an id is not.
    if (incluye == QStringLiteral("N"))
        f.incluyeCotizacion = false;
    else if (incluye == QStringLiteral("S"))
        f.incluyeCotizacion = true;
    else
        f.incluyeCotizacion = f.idFicha.has_value();
    // Validity is 15 days when the value is missing or unreadable. An explicit 0 is kept.
    f.vigenciaDias = lecturaCrm::entero(j, "vigenciaDias").value_or(15);
    f.condicionesComerciales = lecturaCrm::texto(j, "condicionesComerciales");
    f.observaciones = lecturaCrm::texto(j, "observaciones");
    return f;
}

Json CrmFichaCotizacion::toJson() const {
    Json j = Json::object();
    j["rubroCotizado"] = rubroCotizado;
    j["direccionSitio"] = direccionSitio;
    j["alcanceSolicitado"] = alcanceSolicitado;
    j["necesidadesDetectadas"] = necesidadesDetectadas;
    j["incluyeMateriales"] = incluyeMateriales;
    j["incluyeCotizacion"] = json::banderaSN(incluyeCotizacion);
    j["vigenciaDias"] = vigenciaDias;
    j["condicionesComerciales"] = condicionesComerciales;
    j["observaciones"] = observaciones;
    return j;
}

// This form reads no ids of its own, so it has no need of leerIds.
CrmFichaLevantamiento CrmFichaLevantamiento::fromJson(const Json& j) {
    CrmFichaLevantamiento f;
    f.direccionSitio = lecturaCrm::texto(j, "direccionSitio");
    f.tipoInstalacion = lecturaCrm::texto(j, "tipoInstalacion");
    f.camarasEstimadas = lecturaCrm::entero(j, "camarasEstimadas").value_or(0);
    f.cableado = lecturaCrm::texto(j, "cableado");
    f.dvrNvr = lecturaCrm::texto(j, "dvrNvr");
    f.observaciones = lecturaCrm::texto(j, "observaciones");
    return f;
}

Json CrmFichaLevantamiento::toJson() const {
    Json j = Json::object();
    j["direccionSitio"] = direccionSitio;
    j["tipoInstalacion"] = tipoInstalacion;
    j["camarasEstimadas"] = camarasEstimadas;
    j["cableado"] = cableado;
    j["dvrNvr"] = dvrNvr;
    j["observaciones"] = observaciones;
    return j;
}

// ---------------------------------------------------------------- hojas de trabajo

CrmServicioMaterial CrmServicioMaterial::fromJson(const Json& j) {
    CrmServicioMaterial m;
    m.idMaterial = lecturaCrm::entero(j, "idMaterial");
    m.idArticulo = lecturaCrm::entero(j, "idArticulo");
    m.descripcion = lecturaCrm::texto(j, "descripcion");
    // Quantity and price fall to 0 when unreadable, so the line is kept and not rejected.
    m.cantidad = lecturaCrm::doble(j, "cantidad");
    m.precioUnitario = lecturaCrm::doble(j, "precioUnitario");
    m.idVenta = lecturaCrm::entero(j, "idVenta");
    m.notas = lecturaCrm::texto(j, "notas");
    m.folioVenta = lecturaCrm::texto(j, "folioVenta");
    return m;
}

// idMaterial and folioVenta are read but not sent. The article, the sale and the notes go out only
// when they have content.
Json CrmServicioMaterial::toJson() const {
    Json j = Json::object();
    j["descripcion"] = descripcion;
    j["cantidad"] = cantidad;
    j["precioUnitario"] = precioUnitario;
    if (idArticulo) j["idArticulo"] = *idArticulo;
    if (idVenta) j["idVenta"] = *idVenta;
    if (!notas.isEmpty()) j["notas"] = notas;
    return j;
}

CrmEvidencia CrmEvidencia::fromJson(const Json& j) {
    CrmEvidencia e;
    e.idEvidencia = lecturaCrm::entero(j, "idEvidencia");
    e.caption = lecturaCrm::texto(j, "caption");
    e.accessUrl = lecturaCrm::texto(j, "accessUrl");
    return e;
}

// The type is shown only next to a folio: "NOTA" and "A12" give "NOTA A12". With a type but no
// folio, the label falls back to the sale id, as in "Doc #5".
QString CrmDocumentoVinculado::etiqueta() const {
    const QString t = tipoDocumento.trimmed();
    const QString f = folio.trimmed();
    if (!t.isEmpty() && !f.isEmpty()) return t + u' ' + f;
    if (!f.isEmpty()) return f;
    return QStringLiteral("Doc #") + QString::number(idVenta);
}

CrmDocumentoVinculado CrmDocumentoVinculado::fromJson(const Json& j) {
    CrmDocumentoVinculado d;
    // A document without a sale id gets 0, which CrmServicio::fromJson uses to discard it.
    d.idVenta = lecturaCrm::entero(j, "idVenta").value_or(0);
    d.folio = lecturaCrm::texto(j, "folio");
    d.tipoDocumento = lecturaCrm::texto(j, "tipoDocumento");
    return d;
}

// Client ids start at 1 here: 0 or a negative id with no name is shown as the general public.
QString CrmServicio::nombreClienteMostrar() const {
    if (const QString n = nombreCliente.trimmed(); !n.isEmpty()) return n;
    if (idCliente >= 1) return QStringLiteral("Cliente #") + QString::number(idCliente);
    return QStringLiteral("PUBLICO GENERAL");
}

QString CrmServicio::nombreSucursalMostrar() const {
    if (const QString n = nombreSucursal.trimmed(); !n.isEmpty()) return n;
    if (!idSucursal || *idSucursal < 1) return QStringLiteral("Sin sucursal");
    return QStringLiteral("Sucursal #") + QString::number(*idSucursal);
}

// Joins branch and address without saying the same thing twice. The branch name may already be the
// start of the address, and then one of the two is enough.
QString CrmServicio::sucursalConDireccionCompleta() const {
    const QString titulo = nombreSucursalMostrar();
    const QString direccion = direccionSucursal.trimmed();
    if (direccion.isEmpty() || direccion == titulo) return titulo;
    QString base = titulo;
    // A name cut short ends in an ellipsis character, which is removed before comparing. "Av.
    // Norte 12…" then matches the address "Av. Norte 12, Centro" and only the address is returned.
    if (base.endsWith(QChar(0x2026))) base.chop(1);
    base = base.trimmed().toLower();
    const QString direccionMin = direccion.toLower();
    // Requires a real branch name, so the substitute titles "Sin sucursal" and "Sucursal #3" do
    // not take part in the prefix test.
    if (!nombreSucursal.trimmed().isEmpty() && direccionMin.startsWith(base)) return direccion;
    // An address that begins with this phrase adds nothing useful, so the title stands alone.
    if (direccionMin.startsWith(QStringLiteral("mi ubicación"))) return titulo;
    return titulo + QStringLiteral(" · ") + direccion;
}

// The list wins when it has entries. Otherwise the single sale on the sheet is presented as a
// one-element list, so callers handle just one form. The element is filled by position.
QList<CrmDocumentoVinculado> CrmServicio::documentosEfectivos() const {
    if (!documentosVinculados.isEmpty()) return documentosVinculados;
    if (idVenta && *idVenta >= 1) return {CrmDocumentoVinculado{*idVenta, folioVenta, tipoDocumentoVenta}};
    return {};
}

// The lock id must be at least 1, so a lock without a user does not match an idUsuario of 0.
// bloqueoHasta is not examined: the answer relies on bloqueoActivo alone.
bool CrmServicio::bloqueoEsDe(qint64 idUsuario) const {
    return bloqueoActivo && idUsuarioBloqueo && *idUsuarioBloqueo >= 1 && *idUsuarioBloqueo == idUsuario;
}

QString CrmServicio::nombreQuienBloquea() const {
    const QString n = nombreUsuarioBloqueo.trimmed();
    return n.isEmpty() ? QStringLiteral("otro usuario") : n;
}

CrmServicio CrmServicio::copyWith(const CambiosCrmServicio& k) const {
    // Starts from a full copy and touches only the fields that carry a value. Optional members are
    // assigned whole, and an absent change means "keep", so emptying a date or the branch needs
    // the limpiar flags at the end.
    CrmServicio s = *this;
    if (k.bloqueoActivo) s.bloqueoActivo = *k.bloqueoActivo;
    if (k.bloqueoHasta) s.bloqueoHasta = k.bloqueoHasta;
    if (k.direccionSucursal) s.direccionSucursal = *k.direccionSucursal;
    if (k.documentosVinculados) s.documentosVinculados = *k.documentosVinculados;
    if (k.estado) s.estado = *k.estado;
    if (k.evidencias) s.evidencias = *k.evidencias;
    if (k.fechaCierre) s.fechaCierre = k.fechaCierre;
    if (k.fichaCamaras) s.fichaCamaras = k.fichaCamaras;
    if (k.fichaComputo) s.fichaComputo = k.fichaComputo;
    if (k.fichaCotizacion) s.fichaCotizacion = k.fichaCotizacion;
    if (k.fichaLevantamiento) s.fichaLevantamiento = k.fichaLevantamiento;
    if (k.fichaSoftware) s.fichaSoftware = k.fichaSoftware;
    if (k.firmaClienteUrl) s.firmaClienteUrl = *k.firmaClienteUrl;
    if (k.firmaTecnicoUrl) s.firmaTecnicoUrl = *k.firmaTecnicoUrl;
    if (k.folioVenta) s.folioVenta = *k.folioVenta;
    if (k.idCliente) s.idCliente = *k.idCliente;
    if (k.idRecursoFirmaCliente) s.idRecursoFirmaCliente = k.idRecursoFirmaCliente;
    if (k.idRecursoFirmaTecnico) s.idRecursoFirmaTecnico = k.idRecursoFirmaTecnico;
    if (k.idSucursal) s.idSucursal = k.idSucursal;
    if (k.idUsuarioBloqueo) s.idUsuarioBloqueo = k.idUsuarioBloqueo;
    if (k.idVenta) s.idVenta = k.idVenta;
    if (k.informe) s.informe = *k.informe;
    if (k.latitudSucursal) s.latitudSucursal = k.latitudSucursal;
    if (k.longitudSucursal) s.longitudSucursal = k.longitudSucursal;
    if (k.materiales) s.materiales = *k.materiales;
    if (k.nombreCliente) s.nombreCliente = *k.nombreCliente;
    if (k.nombreSucursal) s.nombreSucursal = *k.nombreSucursal;
    if (k.nombreUsuarioBloqueo) s.nombreUsuarioBloqueo = *k.nombreUsuarioBloqueo;
    if (k.observacionesTrabajo) s.observacionesTrabajo = *k.observacionesTrabajo;
    if (k.tipoDocumentoVenta) s.tipoDocumentoVenta = *k.tipoDocumentoVenta;
    // The clearing flags run last and therefore win: if a new fechaCierre and limpiarFechaCierre
    // come together, the date ends up empty.
    if (k.limpiarFechaCierre) s.fechaCierre.reset();
    // Id, coordinates, name and address are emptied together, so no detail of the old branch is
    // left behind.
    if (k.limpiarSucursal) {
        s.idSucursal.reset();
        s.latitudSucursal.reset();
        s.longitudSucursal.reset();
        s.nombreSucursal.clear();
        s.direccionSucursal.clear();
    }
    return s;
}

namespace {
// A form that is missing or is not an object gives no value, which differs from a form that exists
// with all its fields blank.
template <class F> std::optional<F> fichaDe(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_object()) return std::nullopt;
    return F::fromJson(*v);
}

// The lock flag is accepted as a boolean, a number or text. Among numbers only 1 is true, so 2 is
// false. Among texts only "1", "S" and "s" are true.
bool bloqueoActivoDe(const Json& j) {
    const Json* v = presente(j, "bloqueoActivo");
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1;
    const QString t = json::textoDe(*v).toUpper();
    return t == QStringLiteral("1") || t == QStringLiteral("S");
}
} // namespace

CrmServicio CrmServicio::fromJson(const Json& j) {
    CrmServicio s;
    s.idServicio = lecturaCrm::entero(j, "idServicio");
    s.idCliente = lecturaCrm::entero(j, "idCliente").value_or(0);
    s.idSucursal = lecturaCrm::entero(j, "idSucursal");
    s.idVenta = lecturaCrm::entero(j, "idVenta");
    s.idUsuarioAsignado = lecturaCrm::entero(j, "idUsuarioAsignado");
    // The type is stored normalised, so later comparisons can use the canonical names. Unknown
    // types enter as COTIZACION.
    s.tipo = normalizarTipoHojaTrabajo(lecturaCrm::texto(j, "tipo", QStringLiteral("COTIZACION")));
    s.titulo = lecturaCrm::texto(j, "titulo");
    s.descripcion = lecturaCrm::texto(j, "descripcion");
    s.estado = lecturaCrm::texto(j, "estado", QStringLiteral("ABIERTA"));
    s.fechaProgramada = lecturaCrm::fecha(j, "fechaProgramada");
    s.fechaCierre = lecturaCrm::fecha(j, "fechaCierre");
    s.informe = lecturaCrm::texto(j, "informe");
    s.observacionesTrabajo = lecturaCrm::texto(j, "observacionesTrabajo");
    s.vistoBuenoAdmin = lecturaCrm::bandera(j, "vistoBuenoAdmin");
    s.vistoBuenoAdminPor = lecturaCrm::texto(j, "vistoBuenoAdminPor");
    s.vistoBuenoAdminFecha = lecturaCrm::fecha(j, "vistoBuenoAdminFecha");
    s.idRecursoFirmaCliente = lecturaCrm::entero(j, "idRecursoFirmaCliente");
    s.firmaClienteUrl = lecturaCrm::texto(j, "firmaClienteUrl");
    s.idRecursoFirmaTecnico = lecturaCrm::entero(j, "idRecursoFirmaTecnico");
    s.firmaTecnicoUrl = lecturaCrm::texto(j, "firmaTecnicoUrl");
    s.folioVenta = lecturaCrm::texto(j, "folioVenta");
    s.tipoDocumentoVenta = lecturaCrm::texto(j, "tipoDocumentoVenta");
    s.nombreCliente = lecturaCrm::texto(j, "nombreCliente");
    s.nombreSucursal = lecturaCrm::texto(j, "nombreSucursal");
    s.direccionSucursal = lecturaCrm::texto(j, "direccionSucursal");
    // Kept optional so that a missing coordinate is not confused with 0.
    s.latitudSucursal = lecturaCrm::dobleOpcional(j, "latitudSucursal");
    s.longitudSucursal = lecturaCrm::dobleOpcional(j, "longitudSucursal");
    s.nombreUsuarioAsignado = lecturaCrm::texto(j, "nombreUsuarioAsignado");
    s.evidencias = lecturaCrm::objetos<CrmEvidencia>(j, "evidencias");
    s.fichaLevantamiento = fichaDe<CrmFichaLevantamiento>(j, "fichaLevantamiento");
    s.fichaCamaras = fichaDe<CrmFichaCamaras>(j, "fichaCamaras");
    s.fichaComputo = fichaDe<CrmFichaComputo>(j, "fichaComputo");
    s.fichaSoftware = fichaDe<CrmFichaSoftware>(j, "fichaSoftware");
    s.fichaCotizacion = fichaDe<CrmFichaCotizacion>(j, "fichaCotizacion");
    s.materiales = lecturaCrm::objetos<CrmServicioMaterial>(j, "materiales");
    // Links without a valid sale id are dropped. If none is left, documentosEfectivos falls back
    // to idVenta.
    for (const auto& d : lecturaCrm::objetos<CrmDocumentoVinculado>(j, "documentosVinculados")) {
        if (d.idVenta >= 1) s.documentosVinculados.push_back(d);
    }
    s.idUsuarioBloqueo = lecturaCrm::entero(j, "idUsuarioBloqueo");
    s.bloqueoHasta = lecturaCrm::fecha(j, "bloqueoHasta");
    s.nombreUsuarioBloqueo = lecturaCrm::texto(j, "nombreUsuarioBloqueo");
    s.bloqueoActivo = bloqueoActivoDe(j);
    return s;
}

// Sends only the sheet's own fields: forms, materials, evidence, signatures, approval and lock are
// left out. With incluirCliente false, the client and the branch are both omitted and not sent as
// null.
Json CrmServicio::toJson(bool incluirCliente) const {
    Json j = Json::object();
    if (incluirCliente) {
        j["idCliente"] = idCliente;
        j["idSucursal"] = enteroONulo(idSucursal);
    }
    // The sale, the assigned user and both dates are left out when empty, so this body cannot tell
    // the server to clear them.
    if (idVenta) j["idVenta"] = *idVenta;
    if (idUsuarioAsignado) j["idUsuarioAsignado"] = *idUsuarioAsignado;
    j["tipo"] = tipo;
    j["titulo"] = titulo;
    j["descripcion"] = descripcion;
    j["estado"] = estado;
    if (fechaProgramada) j["fechaProgramada"] = isoCrm(*fechaProgramada);
    if (fechaCierre) j["fechaCierre"] = isoCrm(*fechaCierre);
    j["informe"] = informe;
    j["observacionesTrabajo"] = observacionesTrabajo;
    return j;
}

QString nombreBloqueoDeRespuesta(const Json& respuesta) {
    if (!respuesta.is_object()) return QStringLiteral("otro usuario");
    // If "detalles" has the key, that settles the answer: a blank name there gives "otro usuario"
    // without looking at the message.
    if (const Json* d = json::campo(respuesta, "detalles"); d && d->is_object() && d->contains("nombreUsuarioBloqueo")) {
        const QString n = lecturaCrm::texto(*d, "nombreUsuarioBloqueo").trimmed();
        return n.isEmpty() ? QStringLiteral("otro usuario") : n;
    }
    // Second source, the message text: "La está usando CAJA 2" gives "CAJA 2". The capture runs to
    // the end of the text, so anything after the name would be part of it.
    static const QRegularExpression patron(QStringLiteral("La está usando (.+)$"));
    if (const auto m = patron.match(lecturaCrm::texto(respuesta, "mensaje").trimmed()); m.hasMatch()) {
        const QString n = m.captured(1).trimmed();
        if (!n.isEmpty()) return n;
    }
    return QStringLiteral("otro usuario");
}

// ---------------------------------------------------------------- tareas

std::optional<QDateTime> fechaTareaCrm(const Json& j, std::string_view clave) {
    // Keeps the offset that came with the value, because CrmTarea::toJson sends only the day.
    // "2024-05-01T22:00:00-06:00" must remain May 1, and in UTC it would already be May 2.
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    return parsearIso(json::textoDe(*v), false);
}

namespace {
// Stricter than lecturaCrm::entero: there is no branch that truncates decimals, so a text such as
// "12.5" gives no value.
std::optional<qint64> enteroDeTexto(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}
std::optional<double> numeroDeMiembro(const Json& j, std::string_view clave) {
    const Json* v = presente(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    return numeroDeTexto(json::textoDe(*v));
}
} // namespace

// Brings two alternative names to a single one: HASTA_FECHA becomes FECHA and N_VECES becomes
// REPETICIONES. A missing or blank limit means INDEFINIDO, and other values pass through trimmed
// and in uppercase.
QString tipoLimiteSerieTarea(const Json& serie) {
    const QString t = lecturaCrm::texto(serie, "tipoLimite").trimmed().toUpper();
    if (t == QStringLiteral("HASTA_FECHA")) return QStringLiteral("FECHA");
    if (t == QStringLiteral("N_VECES")) return QStringLiteral("REPETICIONES");
    if (t.isEmpty()) return QStringLiteral("INDEFINIDO");
    return t;
}

CrmTareaNota CrmTareaNota::fromJson(const Json& j) {
    CrmTareaNota n;
    n.texto = lecturaCrm::texto(j, "texto");
    // Keeps the offset sent with the note, as the task dates do.
    if (const Json* v = presente(j, "creadoEn")) n.creadoEn = parsearIso(json::textoDe(*v), false);
    n.nombreUsuario = lecturaCrm::texto(j, "nombreUsuario");
    return n;
}

// "08:00" is also the default that fromJson fills in, so alone it does not prove that someone
// chose an hour. It counts only when the task is tied to an agenda item or a series. The prefix
// test also covers "08:00:00".
bool CrmTarea::tieneHoraProgramada() const {
    const QString h = horaRecordatorio.trimmed();
    if (h.isEmpty()) return false;
    if ((idAgenda && *idAgenda >= 1) || (idSerie && *idSerie >= 1)) return true;
    return !h.startsWith(QStringLiteral("08:00"));
}

CrmTarea CrmTarea::fromJson(const Json& j) {
    CrmTarea t;
    t.idTarea = enteroDeTexto(j, "idTarea");
    t.titulo = lecturaCrm::texto(j, "titulo").trimmed();
    // A null description counts as missing and lets the older source be tried. An empty text that
    // was sent is kept and stops the search.
    if (presente(j, "descripcion")) {
        t.descripcion = lecturaCrm::texto(j, "descripcion");
    } else if (const Json* n = presente(j, "notas"); n && n->is_string()) {
        // Registros antiguos: la descripción venía como texto en "notas".
        t.descripcion = json::textoDe(*n);
    }
    t.idUsuarioAsignado = enteroDeTexto(j, "idUsuarioAsignado");
    t.fechaProgramada = fechaTareaCrm(j, "fechaProgramada");
    t.horaRecordatorio = lecturaCrm::texto(j, "horaRecordatorio", QStringLiteral("08:00"));
    bool ok = false;
    // Read as text so that numbers and strings follow one path. Missing or unreadable values both
    // end up as 60.
    const qint64 minutos =
        lecturaCrm::texto(j, "recordarMinutosAntes", QStringLiteral("60")).trimmed().toLongLong(&ok);
    t.recordarMinutosAntes = ok ? minutos : 60;
    t.estado = lecturaCrm::texto(j, "estado", QStringLiteral("PENDIENTE")).toUpper();
    t.idSerie = enteroDeTexto(j, "idSerie");
    t.idAgenda = enteroDeTexto(j, "idAgenda");
    t.idServicio = enteroDeTexto(j, "idServicio");
    t.tituloServicio = lecturaCrm::texto(j, "tituloServicio").trimmed();
    t.latitud = numeroDeMiembro(j, "latitud");
    t.longitud = numeroDeMiembro(j, "longitud");
    t.direccionTexto = lecturaCrm::texto(j, "direccionTexto");
    t.nombreAsignado = lecturaCrm::texto(j, "nombreAsignado");
    // The same key may hold the list of notes or the old description text. The is_string test
    // above takes the text form, and this line reads the objects.
    t.notas = lecturaCrm::objetos<CrmTareaNota>(j, "notas");
    return t;
}

// estado, idSerie, idAgenda, nombreAsignado and the notes are read but not sent. idTarea appears
// only when the task already has one.
Json CrmTarea::toJson() const {
    Json j = Json::object();
    if (idTarea) j["idTarea"] = *idTarea;
    j["titulo"] = titulo;
    j["descripcion"] = descripcion;
    if (idUsuarioAsignado) j["idUsuarioAsignado"] = *idUsuarioAsignado;
    // Only the calendar day is written, taken from the date in its own offset. The hour travels
    // separately in horaRecordatorio.
    j["fechaProgramada"] = fechaProgramada ? Json(diaTexto(fechaProgramada->date())) : Json(nullptr);
    j["horaRecordatorio"] = horaRecordatorio;
    j["recordarMinutosAntes"] = recordarMinutosAntes;
    // Unlike CrmAgendaItem::toJson, an absent service is sent as null here instead of being left
    // out, and the coordinates follow the same rule.
    j["idServicio"] = enteroONulo(idServicio);
    j["latitud"] = dobleONulo(latitud);
    j["longitud"] = dobleONulo(longitud);
    j["direccionTexto"] = direccionTexto;
    return j;
}

} // namespace nuvra
