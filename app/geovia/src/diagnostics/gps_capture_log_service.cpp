/*
 * Keeps a per-day log of GPS capture events in the preferences, as one JSON array per day plus an
 * index of days. registrar reads, changes and writes the day in one go, then mirrors the new row
 * into the registered service, if there is one, so an open screen follows along. The reading side
 * works through properties: init loads the index and then one day, and cargarDia fills entradas
 * for the day it selects. Writer and reader share the same keys and row format, so toJson and
 * fromJson must change together.
 */
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/entero_acotado.h"

#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// A missing key gives nothing, so a row stored without a position reads back without one.
std::optional<double> dobleBitacoraGps(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v ? json::aDoble(*v) : std::nullopt;
}

// Pads with a zero on the left: 7 becomes "07".
QString dosDigitosGps(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

Json GpsLogEntrada::toJson() const {
    Json j = Json::object();
    j["en"] = en.toUTC().toString(Qt::ISODateWithMs).toStdString();
    j["ev"] = ev.toStdString();
    // Absent or empty optionals leave their key out, which keeps the stored day short; fromJson
    // turns a missing key back into an empty optional.
    if (enBd && !enBd->isEmpty()) j["enBd"] = enBd->toStdString();
    if (lat) j["lat"] = *lat;
    if (lng) j["lng"] = *lng;
    if (acc) j["acc"] = *acc;
    if (velKmh) j["vel"] = *velKmh;
    if (d && !d->isEmpty()) j["d"] = d->toStdString();
    return j;
}

GpsLogEntrada GpsLogEntrada::fromJson(const Json& j) {
    GpsLogEntrada e;
    const Json* en = json::campo(j, "en");
    const QDateTime leida = en ? QDateTime::fromString(json::textoDe(*en), Qt::ISODateWithMs) : QDateTime();
    // A date that is missing or cannot be parsed becomes the current time, so the row still has
    // something to show.
    e.en = leida.isValid() ? leida : ahora();
    if (const Json* bd = json::campo(j, "enBd"); bd && !bd->is_null()) e.enBd = json::textoDe(*bd).trimmed();
    // Without the key, ev keeps the default set in the struct.
    if (const Json* ev = json::campo(j, "ev")) e.ev = json::textoDe(*ev);
    e.lat = dobleBitacoraGps(j, "lat");
    e.lng = dobleBitacoraGps(j, "lng");
    e.acc = dobleBitacoraGps(j, "acc");
    e.velKmh = dobleBitacoraGps(j, "vel");
    if (const Json* d = json::campo(j, "d"); d && !d->is_null()) e.d = json::textoDe(*d);
    return e;
}

QString GpsLogEntrada::horaMostrada() const {
    const QString bd = enBd ? enBd->trimmed() : QString();
    // Cuts the time out by position: in "2024-05-03 14:07:09" the eight characters from index 11
    // are "14:07:09". A text under 19 characters cannot hold a full time, so en is used instead.
    if (bd.size() >= 19) return bd.mid(11, 8);
    const QTime t = en.toUTC().time();
    return dosDigitosGps(t.hour()) + QLatin1Char(':') + dosDigitosGps(t.minute()) + QLatin1Char(':') +
           dosDigitosGps(t.second());
}

QString GpsLogEntrada::lineaResumen() const {
    QString s = horaMostrada() + QStringLiteral(" [") + ev + QLatin1Char(']');
    // Needs both numbers: 1.5 and -2.25 add " 1.50000,-2.25000", while a single coordinate adds
    // nothing.
    if (lat && lng)
        s += QLatin1Char(' ') + QString::number(*lat, 'f', 5) + QLatin1Char(',') +
             QString::number(*lng, 'f', 5);
    if (velKmh)
        s += QLatin1Char(' ') + QString::number(enteroAcotado<qint64>(std::round(*velKmh))) +
             QStringLiteral("km/h");
    if (d && !d->isEmpty()) s += QStringLiteral(" · ") + *d;
    return s;
}

QString GpsCaptureLogService::ymdDe(const QDateTime& fecha) {
    return fecha.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString GpsCaptureLogService::hoyYmd() {
    return ymdDe(ahora());
}

// The parameters are taken by value because a coroutine keeps its own copies; references could
// outlive what the caller passed.
QCoro::Task<> GpsCaptureLogService::registrarEstatico(QString detalle, QString evento,
                                                      std::optional<double> acc, std::optional<QDateTime> en,
                                                      std::optional<QString> enBd, std::optional<double> lat,
                                                      std::optional<double> lng,
                                                      std::optional<double> velKmh) {
    registrar(detalle, evento, acc, en, enBd, lat, lng, velKmh);
    co_return;
}

void GpsCaptureLogService::registrar(const QString& detalle, const QString& evento, std::optional<double> acc,
                                     std::optional<QDateTime> en, std::optional<QString> enBd,
                                     std::optional<double> lat, std::optional<double> lng,
                                     std::optional<double> velKmh) {
    const auto anotado = intentarAhora([&] {
        GpsLogEntrada e;
        e.en = en ? *en : ahora().toUTC();
        if (enBd) {
            // A server time made of blanks counts as absent, so the row falls back to en for its
            // hour and its day.
            const QString bd = enBd->trimmed();
            if (!bd.isEmpty()) e.enBd = bd;
        }
        e.ev = evento;
        e.lat = lat;
        e.lng = lng;
        e.acc = acc;
        e.velKmh = velKmh;
        e.d = detalle;

        // The server time decides the day when it yields one; otherwise the UTC date of en does.
        // Around midnight the two can differ, and the row then goes under the server's day.
        const QString dia = GpsDiaArchivoService::diaDeBd(e.enBd).value_or(ymdDe(e.en));
        auto& prefs = AlmacenPreferencias::actual();
        const QString clave = prefijoDia + dia;
        Json lista = Json::array();
        const QString guardado = prefs.texto(clave).value_or(QString());
        if (!guardado.isEmpty()) {
            const auto leido = json::parsear(guardado);
            // Un día guardado que no es JSON no se toca: se pierde este renglón, no los suyos.
            if (!leido) return;
            // Valid JSON that is not an array counts as an empty day and is overwritten below.
            // Items that are not objects are dropped on this rewrite.
            if (leido->is_array()) {
                for (const auto& x : *leido) {
                    if (x.is_object()) lista.push_back(x);
                }
            }
        }
        lista.push_back(e.toJson());
        // Rows are kept oldest first, so the excess is cut from the front: with 801 rows, the
        // first one goes.
        if (lista.size() > static_cast<size_t>(maxEntradasDia)) {
            lista.erase(lista.begin(),
                        lista.begin() + static_cast<std::ptrdiff_t>(lista.size() - maxEntradasDia));
        }
        prefs.ponerTexto(clave, json::aTexto(lista));

        QStringList indice = prefs.listaTextos(claveDias).value_or(QStringList());
        if (!indice.contains(dia)) {
            indice << dia;
            // Days are written yyyy-MM-dd, so text order is date order and takeFirst gives the
            // oldest. Its rows are removed along with its index entry; otherwise they would stay
            // in the store with nothing pointing to them.
            std::sort(indice.begin(), indice.end());
            while (indice.size() > maxDias)
                prefs.quitar(prefijoDia + indice.takeFirst());
            prefs.ponerListaTextos(claveDias, indice);
        }

        if (auto* s = buscarSiExiste<GpsCaptureLogService>()) {
            // The row joins the visible list only if its day is the selected one. The list is
            // copied, trimmed to the same limit as the store and assigned back, so the property
            // notifies its observers once.
            if (s->diaSeleccionado.value() == dia) {
                auto vistas = s->entradas.value();
                vistas.append(e);
                while (vistas.size() > maxEntradasDia)
                    vistas.removeFirst();
                s->entradas = vistas;
            }
            if (!s->dias.value().contains(dia)) {
                auto ds = s->dias.value();
                ds.prepend(dia);
                s->dias = ds;
            }
        }
        emitirLogGeovia(QStringLiteral("GPS"), e.lineaResumen());
    });
    ignorarFallo(anotado, "la bitácora nunca tumba a quien escribe en ella");
}

QCoro::Task<> GpsCaptureLogService::cargarIndice() {
    // Sin almacén no hay días que mostrar.
    auto leidos = intentarAhora([] {
        QStringList ds = AlmacenPreferencias::actual().listaTextos(claveDias).value_or(QStringList());
        // The stored index runs oldest first; the screen wants the reverse, so the copy is sorted
        // here and the store is left as it is.
        std::sort(ds.begin(), ds.end(), std::greater<QString>());
        return ds;
    });
    dias = std::move(leidos).valorO(QStringList());
    co_return;
}

QCoro::Task<> GpsCaptureLogService::cargarDia(QString dia) {
    cargando = true;
    // From here on, rows that registrar writes for this day are also appended to entradas.
    diaSeleccionado = dia;
    // Un día que no se puede leer se muestra vacío.
    auto leidas = intentarAhora([&] {
        QList<GpsLogEntrada> r;
        const QString guardado = AlmacenPreferencias::actual().texto(prefijoDia + dia).value_or(QString());
        if (guardado.isEmpty()) return r;
        const auto j = json::parsear(guardado);
        if (!j || !j->is_array()) return r;
        for (const auto& x : *j) {
            if (x.is_object()) r.append(GpsLogEntrada::fromJson(x));
        }
        return r;
    });
    entradas = std::move(leidas).valorO(QList<GpsLogEntrada>());
    cargando = false;
    co_return;
}

QCoro::Task<> GpsCaptureLogService::borrarDia(QString dia) {
    const auto borrado = intentarAhora([&] {
        auto& prefs = AlmacenPreferencias::actual();
        prefs.quitar(prefijoDia + dia);
        // The day leaves the stored index as well as losing its rows, or cargarIndice would list
        // it again.
        QStringList indice = prefs.listaTextos(claveDias).value_or(QStringList());
        indice.removeAll(dia);
        prefs.ponerListaTextos(claveDias, indice);
        QStringList ds = dias.value();
        ds.removeAll(dia);
        dias = ds;
        // The selection itself stays, so a later row for this day shows up in the emptied list.
        if (diaSeleccionado.value() == dia) entradas = QList<GpsLogEntrada>();
    });
    ignorarFallo(borrado, "el día sigue a la vista y el almacén ya avisa cuando no puede guardar");
    co_return;
}

QString GpsCaptureLogService::exportarTextoDia(const QString& dia) const {
    QString s = QStringLiteral("Nuvra GPS log ") + dia + QStringLiteral(" (hora BD)\n");
    // The rows come from entradas, that is, from the day loaded last; dia only goes into the
    // heading. Call cargarDia for the same day first.
    for (const auto& e : entradas.value())
        s += e.lineaResumen() + QLatin1Char('\n');
    return s;
}

QCoro::Task<> GpsCaptureLogService::init() {
    auto indice = cargarIndice();
    co_await std::move(indice);
    // The index must be loaded before this line, since its first entry is the newest day. With no
    // days stored, today in UTC is opened, normally as an empty list.
    const QString dia = dias.value().isEmpty() ? hoyYmd() : dias.value().first();
    auto carga = cargarDia(dia);
    co_await std::move(carga);
}

} // namespace nuvra
