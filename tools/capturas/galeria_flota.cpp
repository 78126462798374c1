// La flota sin servidor: la pantalla de un administrador con la lista de unidades (alertas,
// globos de hoy, foto que no carga), la de quien solo lleva la hoja del día, la página sin
// permisos y el formulario de unidad nuevo y editado; de la hoja del día, la flotilla con los
// globos del recorrido, la tira de fotos y la observación de una foto nueva.

#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_kit.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/flota/documentos_servicio_flota.h"
#include "modulos/flota/flota_binding.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_detalle_tab.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/flota_pantalla.h"
#include "modulos/flota/flota_unidad_formulario.h"
#include "modulos/flota/formulario_bitacora_flota.h"
#include "modulos/flota/visor_foto_unidad.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Prepares the fleet screens for capture with sample JSON in place of server answers. A first
// callback sets role and permissions, or removes the controller when a form has to stay idle, and
// builds the widget; a second one runs with the window, lets the opening loads fail and then
// writes the data into the shared FlotaController. That order is essential: permissions come
// before the widget, and sample data after the failed loads, which could otherwise overwrite it or
// leave banners on top.
Json unidadesMuestraFlota() {
    // The same field comes in different forms on purpose: the odometer as decimal and as integer,
    // an alert as boolean and as the text "true", and plates made of blanks. Unit 2 also has no
    // colour. Keep these differences when editing, since they exercise how the screen reads loose
    // JSON.
    return Json::array({
        Json{{"idUnidad", 1},
             {"nombre", "Reparto Norte"},
             {"marca", "Nissan"},
             {"modelo", "NP300 Doble Cabina"},
             {"placas", "JAL-4821-B"},
             {"color", "Blanco"},
             {"tipoCarroceria", "PICKUP"},
             {"condicion", "BUENO"},
             {"odometroKm", 184250.0},
             {"consumoLPor100", 11.5},
             {"alertaAfinacion", true}},
        Json{{"idUnidad", 2},
             {"nombre", "Moto mensajería"},
             {"marca", "Italika"},
             {"modelo", "FT150"},
             {"placas", "   "},
             {"tipoCarroceria", "MOTO"},
             {"condicion", "FUERA_SERVICIO"},
             {"odometroKm", 23110},
             {"consumoLPor100", 2.8},
             {"alertaAceite", "true"}},
        Json{{"idUnidad", 3},
             {"nombre", "Camioneta de instalaciones con escalera y herramienta"},
             {"marca", "Ford"},
             {"modelo", "Transit"},
             {"placas", "PUE-9031"},
             {"color", "Gris plata"},
             {"tipoCarroceria", "VAN"},
             {"condicion", "REGULAR"},
             {"odometroKm", 98004.5},
             {"consumoLPor100", 13},
             {"fotoUrl", "http://127.0.0.1:9/fotos/unidad-3.jpg?firma=abc"}},
    });
}

// Leaves the registry ready for a fleet widget: services present, permissions replaced and the
// controller renewed. Call it before building the widget, which looks at this state and not at
// arguments.
void permisosFlota(const QString& rol, const QStringList& codigos) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiFlotaService>()) r.crear<ApiFlotaService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const QString& c : codigos)
        d.permisos.insert(c);
    // The whole object is replaced, so no permission from an earlier capture carries over.
    buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    // The old controller goes first so that its data does not show up in the next capture. The
    // binding then runs with the new permissions already in place.
    r.quitar<FlotaController>();
    FlotaBinding().dependencies();
}

// The screen's constructor takes no arguments, so role and codes reach it solely through the
// registry prepared on the line before.
QWidget* pantallaFlota(const QString& rol, const QStringList& codigos) {
    permisosFlota(rol, codigos);
    return new FlotaPantalla;
}

// Las cargas de al abrir fallan al momento contra el puerto cerrado; se dejan terminar y
// luego se ponen los datos de muestra sin sus avisos.
void sinAvisosDeCarga() {
    // Four rounds of 250 ms, about one second in total. The banner is closed after each round
    // because another load may fail later and raise a new one.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        // The 20 ms limit bounds a single call to processEvents, which also returns early when
        // there is nothing to do; the clock is what keeps the round going for its full 250 ms.
        while (reloj.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        AppBanner::cerrarActual();
    }
}

// Needs the screen already shown, since its opening loads are what the first line waits for. With
// no controller registered it does nothing more.
void llenarFlota() {
    sinAvisosDeCarga();
    auto* c = buscarSiExiste<FlotaController>();
    if (!c) return;
    QList<Json> unidades;
    for (const Json& u : unidadesMuestraFlota())
        unidades.append(u);
    c->unidades = unidades;
    // Keyed by unit id, and unit 2 has no entry. Unit 1 brings its kilometres as text and null
    // litres; unit 3 has plain numbers that fit its consumption: 126.75 km at 13 litres per 100 is
    // 16.48.
    c->resumenHoy = QMap<qint64, Json>{{1, Json{{"idUnidad", 1}, {"km", "0.4"}, {"litros", nullptr}}},
                                       {3, Json{{"idUnidad", 3}, {"km", 126.75}, {"litros", 16.48}}}};
    // Loading ends after the units and the summary are in place, so the screen does not pass
    // through an empty list.
    c->cargando = false;
}

// La bitácora del expediente: un servicio guardado con documentos (lápiz y clip con su
// número), uno guardado sin documentos (clip sin número) y uno sin id que trae documentos
// (solo el clip: no se edita).
Json serviciosMuestraDetalle() {
    // Absent data is expressed by leaving the key out, not by a null: the second service has
    // neither a label nor a documents key, and the third has no id.
    return Json::array({Json{{"idServicio", 14},
                             {"tipo", "ACEITE"},
                             {"etiqueta", "Cambio de aceite y filtro"},
                             {"fecha", "2026-11-02"},
                             {"odometroKm", 180120},
                             {"mecanico", "Taller Hermanos Ruiz"},
                             {"costo", 1850.5},
                             {"documentos", Json::array({Json{{"idDocumento", 3}}, Json{{"idDocumento", 4}}})}},
                        Json{{"idServicio", 15},
                             {"tipo", "FRENOS"},
                             {"fecha", "2026-12-01"},
                             {"odometroKm", 183400},
                             {"marcaPieza", "Bosch"},
                             {"garantiaPiezaHasta", "2027-12-01"},
                             {"notas", "Balatas delanteras y rectificado de discos."}},
                        Json{{"etiqueta", "Importado del cuaderno"},
                             {"fecha", "2025-06-10"},
                             {"odometroKm", 150300},
                             {"documentos", Json::array({Json{{"idDocumento", 1}}})}}});
}

// El chip "Detalle": el resumen o, con `conUnidad`, el expediente de una unidad con foto,
// fallos, operador, bitácora y notas.
void llenarDetalle(bool conUnidad) {
    // Starts from llenarFlota, so the list has its three units and position 0 is "Reparto Norte".
    // The summary and the unit file share everything up to the early return.
    llenarFlota();
    auto* c = buscarSiExiste<FlotaController>();
    if (!c) return;
    // Edits a copy and assigns it back, so the controller receives the changed list as a new
    // value.
    QList<Json> unidades = c->unidades.value();
    unidades[0]["alertaFallo"] = true;
    unidades[0]["fallosHoyCount"] = 2;
    c->unidades = unidades;
    c->usuarios = QList<Json>{Json{{"idUsuario", 9}, {"nombre", "Luis Ramírez"}, {"telefono", "3312345678"}}};
    // Set before the early return because both variants are shown on this tab.
    c->indiceTab = 1;
    if (!conUnidad) return;
    // Another copy: the fields added from here on belong to the selected unit and do not go back
    // into the list. It already carries the failure alert and the count of 2, which matches the
    // two failures added below.
    Json u = unidades.at(0);
    u["anio"] = 2021;
    u["niv"] = "3N6AD33A8LK812345";
    // With the odometer at 184250, the next oil change is 5750 km away.
    u["kmProximoAceite"] = 190000;
    u["notas"] = "Llanta de refacción nueva.";
    // The driver's id is the 9 of the user added above, the entry that holds the phone number.
    u["asignacionHoy"] = Json{{"nombreChofer", "Luis Ramírez"}, {"idUsuarioChofer", 9}};
    // One severity is written in lower case and the other in capitals, so both spellings reach the
    // screen.
    u["fallosHoy"] = Json::array(
        {Json{{"titulo", "Ruido en frenos traseros"},
              {"descripcion", "Rechinan al frenar en bajada; se revisó el nivel del líquido."},
              {"severidad", "alta"},
              {"registradoEn", "2026-12-15 09:42"}},
         Json{{"titulo", "Luz de tablero"}, {"severidad", "BAJA"}, {"registradoEn", "2026-12-15 11:05"}}});
    // Uses the gallery's own sample photo, unlike unit 3, whose address leads to a closed port.
    u["fotoUrl"] = urlFotoMuestra(QStringLiteral("/fotos/unidad-1.png")).toStdString();
    u["servicios"] = serviciosMuestraDetalle();
    u["notasBitacora"] = Json::array({Json{{"texto", "Se entregó con tanque lleno."}}});
    // Assigned once the unit is complete, so whatever follows the selection does not see a
    // half-filled file.
    c->unidadSeleccionada = std::optional<Json>(u);
}

// An empty optional gives the form for a new unit and a filled one the edit form; title and body
// receive the same value so they cannot disagree. The shared holder passed to the body starts out
// empty.
QWidget* formularioUnidad(std::optional<Json> unidad) {
    // Sin controlador: el formulario no carga nada.
    Registro::instancia().quitar<FlotaController>();
    auto* p = new PaginaModal(nullptr, tituloFormularioUnidad(unidad),
                              cuerpoFormularioUnidad(unidad, std::make_shared<std::optional<UnidadRapida>>()),
                              {}, {});
    // Turns the page into an ordinary widget, so that it is embedded where the gallery puts it
    // instead of opening as a window of its own.
    p->setWindowFlags(Qt::Widget);
    return p;
}

// El formulario de bitácora: nuevo, o sobre un servicio guardado con dos archivos por subir.
QWidget* formularioBitacora(bool edicion) {
    Registro::instancia().quitar<FlotaController>();
    // A fixed day, so the capture comes out the same whatever the date it is run on.
    const QDate hoy(2026, 12, 15);
    // Shared because the page's content builder keeps a copy of the pointer: the values have to
    // outlive this function for as long as the form uses them.
    auto v = std::make_shared<ValoresBitacora>();
    // A new entry starts from the unit, which supplies its odometer, and an edit starts from the
    // saved service. Each call leaves the other argument empty.
    if (!edicion) {
        *v = ValoresBitacora::desde(std::nullopt, Json{{"odometroKm", 180120}}, hoy);
    } else {
        *v = ValoresBitacora::desde(Json{{"idServicio", 14},
                                         {"tipo", "FRENOS"},
                                         {"fecha", "2026-11-02T10:00:00"},
                                         {"odometroKm", 180120},
                                         {"mecanico", "Taller Hermanos Ruiz"},
                                         {"marcaPieza", "Bosch"},
                                         {"costo", 1850.5},
                                         {"garantiaHasta", "2027-11-02"},
                                         {"notas", "Balatas delanteras."},
                                         {"documentos", Json::array({Json{{"idDocumento", 3}}})}},
                                    std::nullopt, hoy);
        // A small solid-colour picture made in memory, so the pending image is a real PNG without
        // needing a file on disk.
        QImage foto(64, 48, QImage::Format_RGB32);
        foto.fill(QColor(0x4C, 0x8B, 0xC9));
        QByteArray png;
        QBuffer b(&png);
        // The buffer writes straight into png and has to be open before saving. The format is
        // named in the save call because a buffer has no file extension to deduce it from.
        b.open(QIODevice::WriteOnly);
        foto.save(&b, "PNG");
        // These two files are still to be uploaded and come on top of document 3, already saved in
        // the service. The second one tests an upper-case extension and an empty description, and
        // its content is just a PDF header.
        v->documentos = {{QStringLiteral("balatas_factura_bosch_noviembre_2026.png"), png,
                          QStringLiteral("COMPROBANTE_MATERIAL"), QStringLiteral("Factura Bosch de balatas")},
                         {QStringLiteral("nota_taller.PDF"), QByteArray("%PDF-1.4"),
                          QStringLiteral("NOTA_SERVICIO"), QString()}};
    }
    auto* p = new PaginaModal(
        nullptr, edicion ? QStringLiteral("Editar bitácora") : QStringLiteral("Bitácora de mantenimiento"),
        AppModalPantallaCompleta::cuerpoConAcciones(
            [edicion](PaginaModal&) -> QList<QWidget*> {
                // Neither button has a click connected here: they are built to be drawn in their
                // place, with object names to find them by.
                auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
                cancelar->setObjectName(QStringLiteral("cancelarBitacora"));
                cancelar->setProperty("tipo", QStringLiteral("texto"));
                auto* guardar =
                    new QPushButton(edicion ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar"));
                guardar->setObjectName(QStringLiteral("guardarBitacora"));
                guardar->setProperty("tipo", QStringLiteral("lleno"));
                return {cancelar, guardar};
            },
            [v](PaginaModal&) -> QWidget* { return new FormularioBitacora(v); }),
        {}, {});
    p->setWindowFlags(Qt::Widget);
    return p;
}

// Los documentos de un servicio guardado: un PDF con descripción larga y una foto sin dirección.
QWidget* documentosServicio() {
    // With the controller removed, the page works from the JSON it is given. abrirOrigenDocumento
    // later acts on this same page.
    Registro::instancia().quitar<FlotaController>();
    // The second document has no description, so its original name is the one text that identifies
    // it.
    const Json servicio{
        {"idServicio", 14},
        {"etiqueta", "Frenos · balatas delanteras"},
        {"documentos",
         Json::array({Json{{"idDocumento", 3},
                           {"tipoDocumento", "COMPROBANTE_MATERIAL"},
                           {"caption", "Factura Bosch de balatas delanteras y discos, noviembre 2026"},
                           {"nombreOriginal", "factura_bosch_balatas_noviembre_2026.pdf"}},
                      Json{{"idDocumento", 4},
                           {"tipoDocumento", "NOTA_SERVICIO"},
                           {"nombreOriginal", "nota.jpg"}}})}};
    auto* p = new PaginaModal(nullptr, QStringLiteral("Documentos · Frenos · balatas delanteras"),
                              AppModalPantallaCompleta::cuerpoConAcciones(
                                  [](PaginaModal&) -> QList<QWidget*> {
                                      auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
                                      cerrar->setObjectName(QStringLiteral("cerrarDocumentos"));
                                      cerrar->setProperty("tipo", QStringLiteral("texto"));
                                      return {cerrar};
                                  },
                                  [servicio](PaginaModal& pagina) -> QWidget* {
                                      // The service is captured by value because the page may call
                                      // this builder after documentosServicio has returned.
                                      return cuerpoDocumentosServicio(nullptr, 1, servicio, pagina);
                                  }),
                              {}, {});
    p->setWindowFlags(Qt::Widget);
    return p;
}

// La pestaña de la hoja sola; sus datos se ponen ya mostrada, cuando las cargas de al abrir
// terminaron.
QWidget* pestanaHojaFlotaGaleria(const QString& rol, const QStringList& codigos) {
    permisosFlota(rol, codigos);
    auto* c = buscarSiExiste<FlotaController>();
    // The tab takes the controller by reference and cannot be built without one, so an empty
    // widget takes its place. The cast gives both branches of the conditional a common type.
    return c ? static_cast<QWidget*>(new FlotaHojaTab(*c)) : new QWidget;
}

// Las hojas de la flotilla de un supervisor: unidades que se movieron (cifras cortas y largas,
// que bajan de renglón en una tarjeta angosta), una sin recorrido y una sin chofer ni hoja.
void llenarFlotillaGaleria() {
    // Waits for the opening loads first, so that a late failure does not touch what is written
    // below.
    sinAvisosDeCarga();
    auto* c = buscarSiExiste<FlotaController>();
    if (!c) return;
    c->fechaHoja = QStringLiteral("2026-12-15");
    // No unit is chosen, in keeping with the "flotilla" mode set at the end.
    c->idUnidadHoja = std::nullopt;
    // Each unit covers a different mix: full data with numbers, a driver known just by user name
    // with kilometres as text and null litres, a sheet without a route, and a route with no driver
    // or sheet. Unit 4 has the longest figures, the ones that force a line wrap.
    c->unidadesFlotilla = QList<Json>{
        Json{{"idUnidad", 1},
             {"nombre", "Reparto Norte"},
             {"placas", "JAL-4821-B"},
             {"asignacion", {{"nombreChofer", "Luis Ramírez"}}},
             {"hojaResumen", {{"estado", "ABIERTA"}}},
             {"recorridoResumen", {{"km", 126.75}, {"litros", 16.48}}}},
        Json{{"idUnidad", 2},
             {"nombre", "Moto mensajería"},
             {"asignacion", {{"usuarioChofer", "mrojas"}}},
             {"hojaResumen", {{"estado", "CERRADA"}}},
             {"recorridoResumen", {{"km", "0.4"}, {"litros", nullptr}}}},
        Json{{"idUnidad", 3},
             {"nombre", "Camioneta de instalaciones con escalera y herramienta"},
             {"placas", "PUE-9031"},
             {"asignacion", {{"nombreChofer", "Ana Martínez"}}},
             {"hojaResumen", {{"estado", "ABIERTA"}}}},
        Json{{"idUnidad", 4},
             {"nombre", "Tractocamión foráneo"},
             {"placas", "GTO-77-AB"},
             {"recorridoResumen", {{"km", 18425.3}, {"litros", 2210.75}}}},
    };
    // Set last, when the units are already there, and with the same date as fechaHoja. In this
    // mode the object has no assignment or sheet, unlike the one in llenarFotosHojaGaleria.
    c->hojaDia = Json{{"modo", "flotilla"}, {"fecha", "2026-12-15"}};
}

// La hoja abierta del chofer con sus fotos: tres con imagen (dos con observación), una sin
// dirección (cuenta, sin miniatura) y una que no carga.
void llenarFotosHojaGaleria() {
    sinAvisosDeCarga();
    auto* c = buscarSiExiste<FlotaController>();
    if (!c) return;
    c->fechaHoja = QStringLiteral("2026-12-15");
    // Draws a 480 by 360 picture in the two given colours, publishes it under the route and
    // returns its address with the photo id added to the query, so that each address is different.
    // The result is a std::string because it goes into JSON.
    const auto foto = [](int id, const char* ruta, QColor cielo, QColor caja) {
        return urlFotoMuestra(QString::fromLatin1(ruta), pngFotoMuestra({480, 360}, cielo, caja))
                   .toStdString() +
               "?firma=galeria" + std::to_string(id);
    };
    // Photo 4 has an empty address while photo 5 has one that fails to load: two separate cases
    // for the strip. Photos 3 and 5 have no caption key.
    const Json fotos = Json::array(
        {Json{{"idFoto", 1},
              {"accessUrl",
               foto(1, "/hoja/40/frente.png", QColor(0x3B, 0x82, 0xC4), QColor(0xE0, 0x7A, 0x1F))},
              {"caption", "Golpe en defensa delantera, lado chofer"}},
         Json{{"idFoto", 2},
              {"accessUrl",
               foto(2, "/hoja/40/tablero.png", QColor(0x5C, 0x6B, 0x7A), QColor(0x2E, 0x9E, 0x6B))},
              {"caption", "Tablero"}},
         Json{{"idFoto", 3},
              {"accessUrl",
               foto(3, "/hoja/40/llanta.png", QColor(0xC9, 0x8B, 0x3C), QColor(0x45, 0x45, 0x45))}},
         Json{{"idFoto", 4}, {"accessUrl", ""}, {"caption", "Sin imagen"}},
         Json{{"idFoto", 5}, {"accessUrl", "http://127.0.0.1:9/hoja/40/rota.jpg?firma=abc"}}});
    // The shape for a single unit: an assignment plus a sheet, with the photos inside the sheet.
    // The driver and unit ids agree with the other fleet samples.
    c->hojaDia = Json{{"asignacion",
                       {{"idUnidad", 1},
                        {"idUsuarioChofer", 9},
                        {"nombreChofer", "Luis Ramírez"},
                        {"nombreUnidad", "Reparto Norte"}}},
                      {"hoja",
                       {{"idHoja", 40},
                        {"estado", "ABIERTA"},
                        {"fecha", "2026-12-15"},
                        {"odometroKm", 184250},
                        {"fotos", fotos}}}};
}

// La página que pide la observación de una foto nueva, sobre la pestaña de la hoja.
void observacionFotoGaleria() {
    // The sheet is filled first so that the page asking for the observation opens over real
    // content, not over a tab still loading.
    llenarFotosHojaGaleria();
    auto* c = buscarSiExiste<FlotaController>();
    if (!c) return;
    // The controller goes in as a parameter and not as a capture: parameters are copied into the
    // coroutine, while the captures of this temporary lambda would be gone once the expression
    // ends. The wrapper also drops the answer, leaving a task with no result for lanzar.
    lanzar([](FlotaController* fc) -> QCoro::Task<> { co_await fc->pedirObservacionFoto_(); }(c),
           QStringLiteral("Galería"));
}

// Agregar a los documentos: tras elegir el tipo, el diálogo que pregunta qué se va a subir.
void abrirOrigenDocumento(QMainWindow& v) {
    // Walks through the page as a user would, with clicks, and stops quietly if a button is not
    // found. It depends on the object names of the buttons, so renaming one leaves the capture at
    // an earlier step.
    sinAvisosDeCarga();
    auto* agregar = v.findChild<QPushButton*>(QStringLiteral("agregarDocumento"));
    if (!agregar) return;
    agregar->click();
    // Gives the type dialog a chance to open before asking for the topmost one.
    QCoreApplication::processEvents();
    DialogoKit* tipo = DialogoKit::tope();
    // Searches inside the topmost dialog, not the whole window, and tolerates there being no
    // dialog at all.
    auto* otro = tipo ? tipo->findChild<QPushButton*>(QStringLiteral("opcion_OTRO")) : nullptr;
    if (otro) otro->click();
}

} // namespace

// The administrator gets an empty list of codes: the role by itself has to open the fleet view.
// The first callback builds the tab and the second fills it once it is in the window.
NUVRA_CAPTURA(flotaHojaFlotilla, {QStringLiteral("flota-hoja-flotilla"),
                                  [] { return pestanaHojaFlotaGaleria(QStringLiteral("ADMINISTRADOR"), {}); },
                                  [](QMainWindow&) { llenarFlotillaGaleria(); }, 760})
NUVRA_CAPTURA(flotaHojaFotos, {QStringLiteral("flota-hoja-fotos"),
                               [] {
                                   // An installer with the module permission alone, which is the
                                   // profile of the person who just keeps the daily sheet.
                                   return pestanaHojaFlotaGaleria(QStringLiteral("INSTALADOR"),
                                                                  {QStringLiteral("mod.flota")});
                               },
                               [](QMainWindow&) { llenarFotosHojaGaleria(); }, 720})
NUVRA_CAPTURA(flotaObservacionFoto, {QStringLiteral("flota-observacion-foto"),
                                     [] {
                                         return pestanaHojaFlotaGaleria(QStringLiteral("INSTALADOR"),
                                                                        {QStringLiteral("mod.flota")});
                                     },
                                     [](QMainWindow&) { observacionFotoGaleria(); }, 640})

NUVRA_CAPTURA(flotaDocumentosOrigen, {QStringLiteral("flota-documentos-origen"), [] { return documentosServicio(); },
                                      abrirOrigenDocumento, 600})
NUVRA_CAPTURA(flotaDocumentosServicio,
              {QStringLiteral("flota-documentos-servicio"), [] { return documentosServicio(); },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 900})
NUVRA_CAPTURA(flotaBitacoraNueva,
              {QStringLiteral("flota-bitacora-nueva"), [] { return formularioBitacora(false); },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 1300})
NUVRA_CAPTURA(flotaBitacoraEdicion,
              {QStringLiteral("flota-bitacora-edicion"), [] { return formularioBitacora(true); },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 1900})
NUVRA_CAPTURA(flotaAdministrador, {QStringLiteral("flota-administrador"),
                                   [] { return pantallaFlota(QStringLiteral("ADMINISTRADOR"), {}); },
                                   [](QMainWindow&) { llenarFlota(); }, 760})
NUVRA_CAPTURA(flotaSoloHoja,
              {QStringLiteral("flota-solo-hoja"),
               [] { return pantallaFlota(QStringLiteral("INSTALADOR"), {QStringLiteral("mod.flota")}); },
               [](QMainWindow&) { llenarFlota(); }, 480})
NUVRA_CAPTURA(flotaSinPermisos, {QStringLiteral("flota-sin-permisos"),
                                 [] {
                                     // Holds an action permission without "mod.flota", so the page
                                     // without permissions appears even though the list of codes
                                     // is not empty.
                                     return pantallaFlota(QStringLiteral("INSTALADOR"),
                                                          {QStringLiteral("acc.flota.asignar")});
                                 },
                                 [](QMainWindow&) { llenarFlota(); }, 420})
NUVRA_CAPTURA(flotaDetalleResumen, {QStringLiteral("flota-detalle-resumen"),
                                    [] { return pantallaFlota(QStringLiteral("ADMINISTRADOR"), {}); },
                                    [](QMainWindow&) { llenarDetalle(false); }, 760})
NUVRA_CAPTURA(flotaDetalleUnidad, {QStringLiteral("flota-detalle-unidad"),
                                   [] { return pantallaFlota(QStringLiteral("ADMINISTRADOR"), {}); },
                                   [](QMainWindow&) { llenarDetalle(true); }, 1760})
NUVRA_CAPTURA(flotaUnidadNueva,
              {QStringLiteral("flota-unidad-nueva"), [] { return formularioUnidad(std::nullopt); },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 1180})
NUVRA_CAPTURA(flotaUnidadEdicion, {QStringLiteral("flota-unidad-edicion"),
                                   [] {
                                       // Starts from the first sample unit and adds the fields
                                       // that the list does not carry. The array is built anew on
                                       // each call, so these changes stay in this capture.
                                       Json u = unidadesMuestraFlota().at(0);
                                       u["niv"] = "3N6AD33A8LK812345";
                                       u["numeroMotor"] = "QR25-884210";
                                       u["anio"] = 2021;
                                       u["fotoUrl"] = "http://127.0.0.1:9/fotos/unidad-1.jpg";
                                       u["notas"] = "Llanta de refacción nueva; revisar frenos traseros.";
                                       return formularioUnidad(u);
                                   },
                                   [](QMainWindow&) { sinAvisosDeCarga(); }, 1180})
NUVRA_CAPTURA(flotaVisorFotoUnidad,
              {QStringLiteral("flota-visor-foto-unidad"),
               [] {
                   auto* p = new PaginaModal(
                       nullptr, QStringLiteral("Foto de la unidad"),
                       [](PaginaModal&) -> QWidget* {
                           // The flag after the description is true here and false in
                           // "flota-visor-foto-lectura"; the other arguments are the same, so the
                           // two captures show what it changes. The callback answers false to
                           // whatever text it receives, so no change is taken as saved.
                           return new VisorFotoUnidad(
                               QString(), QStringLiteral("Golpe en defensa trasera, lado chofer."), true, {},
                               {}, {}, [](QString) -> QCoro::Task<bool> { co_return false; });
                       },
                       {}, {});
                   p->setWindowFlags(Qt::Widget);
                   return p;
               },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 640})

// La hoja de un fallo sobre el expediente, y la identificación de dos archivos elegidos.
NUVRA_CAPTURA(flotaHojaFallo, {QStringLiteral("flota-hoja-fallo"),
                               [] { return pantallaFlota(QStringLiteral("ADMINISTRADOR"), {}); },
                               [](QMainWindow& v) {
                                   // Selects the unit with its failures, which the sheet needs.
                                   // Without this step the guard below would leave the screen with
                                   // nothing opened.
                                   llenarDetalle(true);
                                   // Lets the screen react to the new tab and selection, so that
                                   // DetalleTab can exist by the time it is searched for.
                                   QCoreApplication::processEvents();
                                   auto* c = buscarSiExiste<FlotaController>();
                                   auto* tab = v.findChild<DetalleTab*>();
                                   // Also covers a selection that is empty, because the next line
                                   // dereferences the optional.
                                   if (!c || !tab || !c->unidadSeleccionada.value()) return;
                                   const Json u = *c->unidadSeleccionada.value();
                                   // Opens the first failure, the high-severity one with a
                                   // description, and passes the whole unit along with it.
                                   lanzar(tab->verDetalleFallo(u.at("fallosHoy").at(0), u),
                                          QStringLiteral("Galería"));
                               },
                               900})
NUVRA_CAPTURA(flotaIdentificarDocumentos,
              {QStringLiteral("flota-identificar-documentos"), [] { return new QWidget; },
               [](QMainWindow& v) {
                   sinAvisosDeCarga();
                   // This file has no type assigned while the next one already comes with "NOTA",
                   // so the dialog shows one entry to be identified and one preset.
                   FlotaDocumentoPendiente foto;
                   foto.nombre = QStringLiteral("balatas_factura_bosch_2026.jpg");
                   FlotaDocumentoPendiente pdf;
                   pdf.nombre = QStringLiteral("nota_taller.PDF");
                   pdf.tipoDocumento = QStringLiteral("NOTA");
                   auto tarea = identificarDocumentosPendientes(&v, {foto, pdf});
                   // Wraps the task in one without a result for lanzar. It is moved in as a
                   // parameter so that the coroutine owns it until the dialog ends; neither the
                   // local variable nor a lambda capture would last that long.
                   lanzar([](auto t) -> QCoro::Task<> { co_await std::move(t); }(std::move(tarea)),
                          QStringLiteral("Galería"));
               },
               900})
NUVRA_CAPTURA(flotaVisorFotoLectura,
              {QStringLiteral("flota-visor-foto-lectura"),
               [] {
                   auto* p = new PaginaModal(
                       nullptr, QStringLiteral("Foto de la unidad"),
                       [](PaginaModal&) -> QWidget* {
                           // Same photo text and callback as "flota-visor-foto-unidad", with the
                           // flag turned off. Keep the other arguments equal in both so that the
                           // captures remain comparable.
                           return new VisorFotoUnidad(
                               QString(), QStringLiteral("Golpe en defensa trasera, lado chofer."), false, {},
                               {}, {}, [](QString) -> QCoro::Task<bool> { co_return false; });
                       },
                       {}, {});
                   p->setWindowFlags(Qt::Widget);
                   return p;
               },
               [](QMainWindow&) { sinAvisosDeCarga(); }, 640})
