// Las pestañas de supervisión de la flota: asignaciones con una unidad libre y una con
// chofer, los recorridos con sus totales y días, la pregunta del reporte repetido y el mapa
// del trayecto de un día. Los tiles son de muestra: nada sale a la red.

#include "core/ui/app_banner.h"
#include "galeria.h"
#include "geovia/src/maps/geodesia.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/flota/flota_asignaciones_tab.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/flota_recorridos_dialogos.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "services/api_flota_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <cmath>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Common centre for the sample trace and the preloaded tiles. registroDiaMuestra offsets its
// points from here by a few hundredths of a degree, and the map captures pass the same point to
// precargarTilesMuestra, so trace and tiles move together when it changes.
const LatLng kPuebla{19.0414, -98.2063};

// Returns the single controller in the registry and builds it only on the first call. The captures
// that use it therefore share its state: a field set by one stays set until another writes it, as
// unidades does when it goes from three units to one. Each function below assigns the fields its
// own tab needs before creating the tab.
FlotaController& controladorGaleria() {
    auto& r = Registro::instancia();
    // The check keeps a service that another capture already registered, and the controller is
    // created only once the service is in place.
    if (!r.registrado<ApiFlotaService>()) r.crear<ApiFlotaService>();
    if (auto* c = r.buscarSiExiste<FlotaController>()) return *c;
    auto& c = r.poner(std::make_unique<FlotaController>());
    // La carga de arranque no encuentra servidor: se deja terminar antes de poner las muestras.
    QElapsedTimer reloj;
    reloj.start();
    // Processes events in slices of up to 20 ms until 300 ms have passed. The limit is elapsed
    // time, not the end of the load, and only the call that creates the controller pays for it,
    // because later calls return above.
    while (reloj.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A banner raised during that wait would otherwise stay on top of the captured tab.
    AppBanner::cerrarActual();
    return c;
}

// Builds one day row. The consumption is a constant 11.8 for every row and is not derived from km
// and litros, so changing those two leaves it as it is.
Json diaMuestra(const char* fecha, const char* chofer, double km, double litros, int puntos) {
    return Json{{"fecha", fecha},   {"chofer", chofer},       {"km", km},
                {"litros", litros}, {"consumoLPor100", 11.8}, {"puntosGps", puntos}};
}

Json registroDiaMuestra() {
    Json linea = Json::array();
    // The bound is inclusive, so the trace has 61 points and t reaches exactly 1 at the last one.
    for (int i = 0; i <= 60; ++i) {
        // The divisor is 60.0 because an integer division would give 0 for every point but the
        // last.
        const double t = i / 60.0;
        // The line runs from south-west to north-east, and the sine bends it so it is not a plain
        // diagonal. At i = 0 the point is 19.0214, -98.2313; at i = 60 it is about 19.0580,
        // -98.1863.
        linea.push_back(Json{{"lat", kPuebla.lat - 0.02 + t * 0.035 + 0.004 * std::sin(t * 9)},
                             {"lng", kPuebla.lng - 0.025 + t * 0.045}});
    }
    // The distance and the litres are written by hand, not measured from the polyline. They repeat
    // the figures of the 2025-03-04 row, so both must change together.
    return Json{{"polyline", linea},        {"unidad", {{"nombre", "Camioneta 3 · Reparto Norte"}}},
                {"chofer", "Ana Martínez"}, {"km", 84.6},
                {"litros", 10.2},           {"bitacoraGuardada", true}};
}

// The three units cover three cases by their ids: 1 appears in asignaciones, 2 in
// unidadesLiberadas and 3 in neither of them.
QWidget* asignacionesGaleria() {
    auto& c = controladorGaleria();
    c.fechaAsignaciones = QStringLiteral("2025-03-04");
    c.unidades = QList<Json>{Json{{"idUnidad", 1}, {"nombre", "Camioneta 3 · Reparto Norte"}},
                             Json{{"idUnidad", 2}, {"nombre", "Nissan NP300 blanca"}},
                             Json{{"idUnidad", 3}, {"nombre", "Motocicleta de mensajería"}}};
    c.usuarios = QList<Json>{Json{{"idUsuario", 7}, {"nombre", "Ana Martínez"}},
                             Json{{"idUsuario", 8}, {"nombre", "Roberto Hernández Gómez"}}};
    // The ids must exist in the lists above: 1 is the van and 7 is Ana Martínez. The driver's name
    // is repeated here, so a rename has to touch both places.
    c.asignaciones = QList<Json>{Json{
        {"idUnidad", 1}, {"idUsuarioChofer", 7}, {"nombreChofer", "Ana Martínez"}, {"usuarioChofer", "ana"}}};
    c.unidadesLiberadas = QSet<qint64>{2};
    return new FlotaAsignacionesTab(c);
}

// Sets the unit, the range and the report by hand, so the tab has its content without a query.
QWidget* recorridosGaleria() {
    auto& c = controladorGaleria();
    c.unidades = QList<Json>{
        Json{{"idUnidad", 1}, {"nombre", "Camioneta 3 · Reparto Norte"}, {"placas", "TXA-123-B"}}};
    c.idUnidadRecorridos = qint64(1);
    c.recorridosDesde = QStringLiteral("2025-02-26");
    c.recorridosHasta = QStringLiteral("2025-03-04");
    // The totals are the sums of the three rows and nothing here recalculates them: 84.6 + 71.3 +
    // 56.5 = 212.4 km, 10.2 + 8.4 + 6.5 = 25.1 litres and 1130 + 950 + 761 = 2841 points. The
    // range spans seven days but only three have a row.
    const Json registro{
        {"unidad", {{"nombre", "Camioneta 3 · Reparto Norte"}}},
        {"totales", {{"dias", 3}, {"km", 212.4}, {"litros", 25.1}, {"puntosGps", 2841}}},
        {"dias", Json::array({diaMuestra("2025-03-04", "Ana Martínez", 84.6, 10.2, 1130),
                              diaMuestra("2025-03-03", "Roberto Hernández Gómez", 71.3, 8.4, 950),
                              diaMuestra("2025-03-01", "Ana Martínez", 56.5, 6.5, 761)})}};
    c.recorridos = registro;
    c.ultimoReporte = registro;
    // The key joins the unit id and both dates with bars, the same values assigned to
    // idUnidadRecorridos, recorridosDesde and recorridosHasta above. Changing one of those means
    // changing the key too.
    c.claveUltimoReporte = QStringLiteral("1|2025-02-26|2025-03-04");
    // This is the 5:07 p. m. that the repeated report question shows in its text further down.
    c.fechaUltimoReporte = QDateTime(QDate(2025, 3, 4), QTime(17, 7));
    // Adds one to the current value instead of assigning a fixed number, so the version still
    // changes if this runs again on the shared controller.
    c.versionReporte = c.versionReporte.value() + 1;
    return new FlotaRecorridosTab(c);
}

// Shows the day sheet according to the keys in respuesta: the captures pass an empty object, an
// assignment alone, an assignment with its sheet, or those two plus a trip. All five fields are
// overwritten on each call, so no value from an earlier sheet capture remains in them.
QWidget* hojaGaleria(Json respuesta, QList<Json> flotilla, QList<Json> libres) {
    auto& c = controladorGaleria();
    c.fechaHoja = QStringLiteral("2025-03-04");
    // Clears any unit chosen before, since the controller is shared.
    c.idUnidadHoja = std::nullopt;
    c.unidadesFlotilla = flotilla;
    c.unidadesDisponibles = libres;
    c.hojaDia = respuesta;
    return new FlotaHojaTab(c);
}

// Only the state varies between calls, so the open and closed captures can be compared with the
// same odometer and the same fault.
Json hojaMuestra(const char* estado) {
    return Json{{"idHoja", 40},
                {"estado", estado},
                {"fecha", "2025-03-04"},
                {"odometroKm", 48210.5},
                {"fallos", Json::array({Json{{"titulo", "Ruido en frenos delanteros"},
                                             {"descripcion", "Rechinan al frenar en bajada."},
                                             {"severidad", "ALTA"},
                                             {"registradoEn", "2025-03-04 10:42"}}})}};
}

// Uses the same unit 1 and driver 7 as the assignments tab. It holds only the assignment; each
// capture adds the sheet or the trip beside it.
const Json kAsignacionMuestra{{"idUnidad", 1},
                              {"idUsuarioChofer", 7},
                              {"nombreChofer", "Ana Martínez"},
                              {"nombreUnidad", "Camioneta 3 · Reparto Norte"}};

// Plain backdrop for the two captures whose real subject is a dialog opened over the window.
QWidget* fondoRecorridos() {
    return new QLabel(QStringLiteral("Recorridos"));
}

} // namespace

NUVRA_CAPTURA(flotaAsignaciones, {QStringLiteral("flota-asignaciones"), asignacionesGaleria, {}, 560})
NUVRA_CAPTURA(flotaRecorridos, {QStringLiteral("flota-recorridos"), recorridosGaleria, {}, 900})
NUVRA_CAPTURA(flotaHojaLibres,
              {QStringLiteral("flota-hoja-libres"),
               [] {
                   // With no assignment in the response, the free units are the content. The
                   // second one has no plates, brand or model, which shows how a unit with missing
                   // data looks.
                   return hojaGaleria(Json::object(), {},
                                      {Json{{"idUnidad", 2},
                                            {"nombre", "Nissan NP300 blanca"},
                                            {"placas", "TXB-456-C"},
                                            {"marca", "Nissan"},
                                            {"modelo", "NP300"}},
                                       Json{{"idUnidad", 3}, {"nombre", "Motocicleta de mensajería"}}});
               },
               {},
               520})
NUVRA_CAPTURA(flotaHojaApertura, {QStringLiteral("flota-hoja-apertura"),
                                  [] {
                                      // There is an assignment but no "hoja" key, which is the
                                      // situation before the day's sheet is opened.
                                      return hojaGaleria(Json{{"asignacion", kAsignacionMuestra}}, {}, {});
                                  },
                                  {},
                                  820})
NUVRA_CAPTURA(flotaHojaAbierta,
              {QStringLiteral("flota-hoja-abierta"),
               [] {
                   return hojaGaleria(
                       Json{{"asignacion", kAsignacionMuestra}, {"hoja", hojaMuestra("ABIERTA")}}, {}, {});
               },
               {},
               820})
NUVRA_CAPTURA(flotaHojaCerrada,
              {QStringLiteral("flota-hoja-cerrada"),
               [] {
                   return hojaGaleria(
                       Json{{"asignacion", kAsignacionMuestra}, {"hoja", hojaMuestra("CERRADA")}}, {}, {});
               },
               {},
               620})
NUVRA_CAPTURA(flotaReporteRepetido,
              {QStringLiteral("flota-reporte-repetido"), fondoRecorridos,
               [](QMainWindow&) {
                   // The text is written out rather than built from the controller, so it has to
                   // be kept in step with the unit, the range and the time used in
                   // recorridosGaleria.
                   lanzar(preguntarReporteRecorridosRepetido(
                              nullptr,
                              QStringLiteral(
                                  u"Camioneta 3 · Reparto Norte · 2025-02-26 → 2025-03-04 · 5:07 p. m.")),
                          QStringLiteral("Galería"));
               },
               640})
NUVRA_CAPTURA(flotaMapaDia,
              {QStringLiteral("flota-mapa-dia"), fondoRecorridos,
               [](QMainWindow& v) {
                   // The tiles go in before the dialog is launched, so they are already there when
                   // the map first asks for them.
                   precargarTilesMuestra(kPuebla, 10, 16, 6);
                   // The record supplies the trace and the day row supplies the table figures;
                   // both carry 84.6 km and 10.2 litres.
                   lanzar(DialogoMapaDia::mostrar(&v, QStringLiteral("2025-03-04"), registroDiaMuestra(),
                                                  diaMuestra("2025-03-04", "Ana Martínez", 84.6, 10.2, 1130)),
                          QStringLiteral("Galería"));
               },
               760})
NUVRA_CAPTURA(flotaHojaRecorrido,
              {QStringLiteral("flota-hoja-recorrido"),
               [] {
                   precargarTilesMuestra(kPuebla, 10, 16, 6);
                   // Starts from the same day record as the map dialog and adds the keys that only
                   // this capture uses.
                   Json recorrido = registroDiaMuestra();
                   // Matches the record's own figures: 10.2 / 84.6 * 100 is about 12.06 litres per
                   // 100 km.
                   recorrido["consumoLPor100"] = 12.06;
                   recorrido["puntosGps"] = 1130;
                   recorrido["avisoTrayecto"] = "Hubo un hueco de 25 min sin señal entre 13:10 y 13:35.";
                   return hojaGaleria(Json{{"asignacion", kAsignacionMuestra},
                                           {"hoja", hojaMuestra("ABIERTA")},
                                           {"recorrido", recorrido}},
                                      {}, {});
               },
               {},
               1400})
