/*
 * Runs the CRM client against a test backend and checks both directions: how agenda items,
 * activities, work sheets and tasks are read with their defaults, and the exact path, query and
 * body that go out. The usual path is to set a reply with responder, wait for the call with
 * esperar and look at ultima(), which must be read before another request replaces it. The last
 * two cases raise the offline layer: one repeats queued writes through the client, the other
 * follows an equipment password through console, queue and cache. The backend is mounted and taken
 * down around each test, and cleanup also clears the global factories.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_crm_outbox.h"
#include "marco/operacion_guardada_offline.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/sync_engine.h"
#include "services/api_crm_service.h"
#include "services/enlace_clientes_sync.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
// The list is global because qInstallMessageHandler takes a plain function, which cannot capture
// anything.
QStringList mensajesQt;
// While this handler is installed, messages go to the list and are not printed.
void guardarMensaje(QtMsgType, const QMessageLogContext&, const QString& texto) {
    mensajesQt.push_back(texto);
}
// Comparing serialized text also fixes the order of the keys, so moving a field in a toJson breaks
// these checks even when the values are the same.
QString texto(const Json& j) {
    return json::aTexto(j);
}
// Gives the braces a concrete type so they can be used inside QCOMPARE. The list is ordered, so
// the order of the query parameters is checked too.
QList<QPair<QString, QString>> pares(std::initializer_list<QPair<QString, QString>> l) {
    return QList<QPair<QString, QString>>(l);
}
} // namespace

// QObject has to stay first among the bases; moc requires it when there is multiple inheritance.
class PruebaApiCrm : public QObject, protected MontajeCliente {
    Q_OBJECT

    ApiCrmService& api() { return servicio<ApiCrmService>(); }

    // La fila guardada con ese id local, repetida por la clase que la sube (que debe poder
    // subirla ya). Falso si no está o no se puede subir.
    bool repetirFila(const QString& localId) {
        // The rows are kept in a local list because f refers to an element of it until the
        // repeated call has finished.
        const auto filas = esperar(buscar<OutboxRepository>().listarPendientes(true));
        // La más reciente: sin caché, dos altas seguidas pueden llevar el mismo id local.
        for (auto it = filas.crbegin(); it != filas.crend(); ++it) {
            const OutboxItem& f = *it;
            if (f.localId != localId) continue;
            const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(f);
            // A row with no registered type, no repeat function or one that cannot go up yet gives
            // false, so the caller's QVERIFY fails instead of passing without having sent
            // anything.
            if (!tipo || !tipo->repetir || !tipo->subibleAhora()) return false;
            esperar(tipo->repetir(f, ZonaSinColaHttp()));
            return true;
        }
        return false;
    }

private Q_SLOTS:
    // init and cleanup surround each test function and each data row, so replies and counters
    // start again every time.
    void init() { montarBackend(); }
    // The interceptor factory and the key provider are global and would reach the next test, so
    // they are emptied here. QTest calls cleanup after a failed check as well, which a reset at
    // the end of the test body would miss.
    void cleanup() {
        ponerFabricaInterceptorOffline({});
        CifradoLocal::ponerProveedorClave({});
        desmontarBackend();
    }

    // La hora de inicio viaja como hora de pared: ni la "Z" ni un desfase la mueven.
    void citaLeidaConSusReglas() {
        // The S/N flags are read as text: the boolean true does not turn on asignadaATodos, and
        // the boolean false does not turn off the day-before notice. With an empty state, "S" in
        // completada is enough to give COMPLETADA.
        CrmAgendaItem c = CrmAgendaItem::fromJson(Json{{"idAgenda", "8"},
                                                       {"fechaHoraInicio", "2025-03-09T10:30:00Z"},
                                                       {"estado", ""},
                                                       {"completada", "S"},
                                                       {"asignadaATodos", true},
                                                       {"avisarUnDiaAntes", false},
                                                       {"latitud", 0},
                                                       {"longitud", "0"},
                                                       {"direccionTexto", "Centro"}});
        QCOMPARE(c.idAgenda, std::optional<qint64>(8));
        QCOMPARE(c.fechaHoraInicio, QDateTime(QDate(2025, 3, 9), QTime(10, 30), Qt::LocalTime));
        QCOMPARE(c.estado, QStringLiteral("COMPLETADA"));
        QVERIFY(c.esCompletada() && c.completada);
        QVERIFY(!c.asignadaATodos);
        QVERIFY(c.avisarUnDiaAntes);
        // Coordinates 0 and "0" count as no destination. The latitude is then cleared and the
        // address dropped with it, so "Centro" does not survive without a point.
        QVERIFY(!c.tieneDestino() && !c.latitud && c.direccionTexto.isEmpty());

        // The time goes back out without the "Z", as it was read, and the cleared coordinates are
        // written as nulls. The id is not in the body; the update call takes it as a separate
        // argument.
        const Json escrito = c.toJson();
        QCOMPARE(escrito.at("fechaHoraInicio"), Json("2025-03-09T10:30:00"));
        QCOMPARE(escrito.at("estado"), Json("COMPLETADA"));
        QCOMPARE(escrito.at("completada"), Json("S"));
        QVERIFY(escrito.at("latitud").is_null() && escrito.at("longitud").is_null());
        QCOMPARE(escrito.at("direccionTexto"), Json(""));
        QVERIFY(!escrito.contains("idAgenda"));

        // The date is also accepted with a space and without seconds. Here the latitude is 0 but
        // the longitude is -99.1, and that is a destination: both have to be 0 to be discarded.
        // With just a supplier id, the contact label falls back to the generic "Proveedor".
        c = CrmAgendaItem::fromJson(Json{{"fechaHoraInicio", "2025-03-09 10:30"},
                                         {"estado", "cancelada"},
                                         {"avisarUnDiaAntes", " n"},
                                         {"latitud", 0},
                                         {"longitud", -99.1},
                                         {"direccionTexto", "Bodega"},
                                         {"idProveedor", 3}});
        QCOMPARE(c.fechaHoraInicio, QDateTime(QDate(2025, 3, 9), QTime(10, 30), Qt::LocalTime));
        QVERIFY(c.esCancelada());
        // Solo "N" o "n" sin más apaga el aviso del día anterior.
        QVERIFY(c.avisarUnDiaAntes);
        QVERIFY(c.tieneDestino());
        QCOMPARE(c.direccionTexto, QStringLiteral("Bodega"));
        QCOMPARE(c.etiquetaContacto(), QStringLiteral("Proveedor"));
        QVERIFY(!CrmAgendaItem::fromJson(Json{{"avisarUnDiaAntes", "n"}}).avisarUnDiaAntes);

        // A null JSON does not fail; it gives an item with its defaults.
        const CrmAgendaItem vacia = CrmAgendaItem::fromJson(Json());
        QCOMPARE(vacia.duracionMinutos, qint64(60));
        QCOMPARE(vacia.estado, QStringLiteral("PENDIENTE"));
    }

    // Lo que guarda el outbox es el toJson; releerlo da la misma cita, aun con lo que el
    // outbox le agrega para una actualización.
    void citaReleidaDelOutboxIgual() {
        CrmAgendaItem c;
        c.idCliente = 4;
        c.idUsuario = 9;
        c.asignadaATodos = true;
        c.titulo = QStringLiteral("Visita");
        c.fechaHoraInicio = QDateTime(QDate(2026, 1, 5), QTime(7, 5, 9), Qt::LocalTime);
        c.duracionMinutos = 45;
        c.avisarUnDiaAntes = false;
        // The state is normalised when written, not just when read: " completada " leaves as
        // COMPLETADA, and completada becomes "S" without having been set on the item.
        c.estado = QStringLiteral(" completada ");
        c.latitud = 19.4;
        c.longitud = -99.1;
        c.direccionTexto = QStringLiteral("Calle 1");
        const Json escrito = c.toJson();
        QCOMPARE(texto(escrito),
                 QStringLiteral(R"({"idCliente":4,"idProveedor":null,"idUsuario":9,"asignadaATodos":"S",)"
                                R"("titulo":"Visita","notas":"","fechaHoraInicio":"2026-01-05T07:05:09",)"
                                R"("duracionMinutos":45,"recordarMinutosAntes":60,"avisarUnDiaAntes":"N",)"
                                R"("estado":"COMPLETADA","completada":"S","latitud":19.4,"longitud":-99.1,)"
                                R"("direccionTexto":"Calle 1"})"));
        // The two added ids do not change the next toJson, because it does not write idAgenda and
        // ignores unknown keys. That is why the text can be compared with the original.
        Json guardado = escrito;
        guardado["serverId"] = 77;
        guardado["idAgenda"] = 77;
        const CrmAgendaItem releida = CrmAgendaItem::fromJson(guardado);
        QCOMPARE(releida.idAgenda, std::optional<qint64>(77));
        QCOMPARE(texto(releida.toJson()), texto(escrito));
    }

    void consultaDeLaAgenda() {
        // The 5 and the "x" are skipped, so two items remain out of four entries.
        backend_->responder(
            "GET", "/crm/agenda", 200,
            Json::array({Json{{"idAgenda", 1}, {"titulo", "A"}}, 5, "x", Json{{"idAgenda", 2}}}));
        // Asking for everyone's items drops the user filter, so idUsuario 5 does not travel, and a
        // client id of 0 means no filter. The date goes out as local time without a zone.
        FiltrosAgendaCrm f;
        f.todos = true;
        f.idUsuario = 5;
        f.idCliente = 0;
        f.pendientes = true;
        f.fechaDesde = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        const auto lista = esperar(api().listarAgenda(f));
        QCOMPARE(lista.size(), 2);
        QCOMPARE(backend_->ultima().consulta,
                 pares({{"todos", "1"}, {"pendientes", "1"}, {"fechaDesde", "2025-03-01T00:00:00"}}));

        FiltrosAgendaCrm g;
        g.idCliente = 3;
        g.idUsuario = 5;
        esperar(api().listarAgenda(g));
        QCOMPARE(backend_->ultima().consulta, pares({{"idCliente", "3"}, {"idUsuario", "5"}}));

        // A null answer is read as an empty list, and with no filters the request carries no query
        // at all.
        backend_->responder("GET", "/crm/agenda", 200, Json());
        QVERIFY(esperar(api().listarAgenda()).isEmpty());
        QVERIFY(backend_->ultima().consulta.isEmpty());
    }

    void escriturasDeAgendaYActividades() {
        // "*" answers any method and the path is a regular expression, so one reply serves both
        // actions; that is why the method and the path are checked afterwards.
        backend_->responder("*", "^/crm/agenda/12/(completar|cancelar)$", 200,
                            Json{{"idAgenda", 12}, {"estado", "x"}});
        const CrmAgendaItem hecha = esperar(api().completarAgenda(12));
        QCOMPARE(backend_->ultima().metodo, QStringLiteral("PATCH"));
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
        // An unknown state is kept, just in upper case: "x" comes out as X.
        QCOMPARE(hecha.estado, QStringLiteral("X"));
        esperar(api().cancelarAgenda(12));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/crm/agenda/12/cancelar"));

        backend_->responder("PUT", "/crm/agenda/12", 200, Json());
        CrmAgendaItem c;
        c.titulo = QStringLiteral("T");
        // The result is read from the answer, not from the item that was sent. With a null answer
        // it has no id, even though 12 was passed in.
        const CrmAgendaItem r = esperar(api().actualizarAgenda(12, c));
        QVERIFY(!r.idAgenda);
        QCOMPARE(backend_->ultima().json().at("titulo"), Json("T"));

        // A null type and an absent state take their defaults, NOTA and ABIERTA.
        backend_->responder("POST", "/crm/actividades", 200, Json{{"idCliente", "4"}, {"tipo", nullptr}});
        CrmActividad a;
        a.idCliente = 4;
        a.titulo = QStringLiteral("Llamar");
        // The next date of an activity is a moment in time: it is written with milliseconds and
        // "Z", unlike the agenda, which uses wall-clock time.
        a.fechaProxima = QDateTime(QDate(2025, 3, 9), QTime(10, 0), Qt::UTC);
        const CrmActividad creada = esperar(api().crearActividad(a));
        QCOMPARE(creada.tipo, QStringLiteral("NOTA"));
        QCOMPARE(creada.estado, QStringLiteral("ABIERTA"));
        QCOMPARE(texto(backend_->ultima().json()),
                 QStringLiteral(
                     R"({"idCliente":4,"tipo":"NOTA","titulo":"Llamar","detalle":"","proximaAccion":"",)"
                     R"("fechaProxima":"2025-03-09T10:00:00.000Z","estado":"ABIERTA"})"));

        backend_->responder("GET", "/crm/actividades", 200, Json::array());
        // Client 0 means no filter, so the parameter is left out.
        esperar(api().listarActividades(0));
        QVERIFY(backend_->ultima().consulta.isEmpty());
        esperar(api().listarActividades(7));
        QCOMPARE(backend_->ultima().parametro("idCliente"), QStringLiteral("7"));
    }

    // The input is trimmed and put in upper case before being matched, and what is not recognised
    // ends up as COTIZACION. The match does not fold accents: "Instalacion" is CAMARAS, but
    // "Instalación" falls to COTIZACION.
    void tiposDeHoja_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("servicios prestados") << " servicios prestados "
                                             << "SERVICIOS"
                                             << "SERVICIOS PRESTADOS";
        QTest::newRow("instalacion") << "Instalacion"
                                     << "CAMARAS"
                                     << "CAMARAS CCTV";
        // The whole text decides: "reparacion pc" is COMPUTO, while "reparacion" alone is read as
        // CAMARAS in hojaLeidaConSusReglas.
        QTest::newRow("reparacion pc") << "reparacion pc"
                                       << "COMPUTO"
                                       << "COMPUTO";
        QTest::newRow("software") << "software"
                                  << "SOFTWARE"
                                  << "SOFTWARE A LA MEDIDA";
        QTest::newRow("visita") << "visita"
                                << "COTIZACION"
                                << "COTIZACION";
        QTest::newRow("con acento") << "Instalación"
                                    << "COTIZACION"
                                    << "COTIZACION";
        QTest::newRow("vacio") << ""
                               << "COTIZACION"
                               << "COTIZACION";
    }
    void tiposDeHoja() {
        QFETCH(QString, entrada);
        QFETCH(QString, tipo);
        QFETCH(QString, etiqueta);
        QCOMPARE(normalizarTipoHojaTrabajo(entrada), tipo);
        QCOMPARE(etiquetaTipoHojaTrabajo(entrada), etiqueta);
        // Both questions take the raw text and normalise it on their own. The quotation form also
        // serves SERVICIOS, so the two answers differ for that type.
        QCOMPARE(hojaConFichaCotizacion(entrada), tipo == "COTIZACION" || tipo == "SERVICIOS");
        QCOMPARE(hojaTrabajoEsCotizacion(entrada), tipo == "COTIZACION");
    }

    void hojaLeidaConSusReglas() {
        const CrmServicio s = CrmServicio::fromJson(Json{
            {"idServicio", 5},
            {"tipo", "reparacion"},
            {"idVenta", 7},
            {"folioVenta", "A-12"},
            {"tipoDocumentoVenta", "VENTA"},
            {"documentosVinculados",
             Json::array({Json{{"idVenta", 0}, {"folio", "X"}}, Json{{"folio", "Y"}}})},
            {"bloqueoActivo", 1},
            {"fichaComputo",
             Json{{"idFicha", 2}, {"tipoEquipo", "multifuncional"}, {"accesorios", "Mouse, ,USB"}}},
            {"fichaCamaras", "no"},
            {"evidencias", Json::array({Json{{"idEvidencia", "3"}, {"caption", "frente"}}, 4})},
        });
        QCOMPARE(s.tipo, QStringLiteral("CAMARAS"));
        // Both linked documents are dropped for lack of a usable sale id: one has 0 and the other
        // has none. documentosEfectivos then builds one from the sheet's own sale, which gives
        // "VENTA A-12".
        QVERIFY(s.documentosVinculados.isEmpty());
        QCOMPARE(s.documentosEfectivos().size(), 1);
        QCOMPARE(s.documentosEfectivos().front().etiqueta(), QStringLiteral("VENTA A-12"));
        QVERIFY(s.bloqueoActivo);
        // The equipment type decides whether the form is treated as a printer, and
        // "multifuncional" counts as one.
        QVERIFY(s.fichaComputo && s.fichaComputo->esImpresora());
        // Accessories are split by commas and blanks are dropped, so "Mouse, ,USB" gives two.
        QCOMPARE(s.fichaComputo->listaAccesorios(), QStringList({"Mouse", "USB"}));
        // A form that is not an object is left empty instead of failing, and the evidence entry 4
        // is skipped in the same way.
        QVERIFY(!s.fichaCamaras);
        QCOMPARE(s.evidencias.size(), 1);
        QCOMPARE(s.nombreClienteMostrar(), QStringLiteral("PUBLICO GENERAL"));
        QCOMPARE(s.nombreSucursalMostrar(), QStringLiteral("Sin sucursal"));

        // Without a folio or a document type, the label falls back to the sale id, 7.
        CrmServicio sinFolio = s;
        sinFolio.folioVenta.clear();
        sinFolio.tipoDocumentoVenta.clear();
        QCOMPARE(sinFolio.documentosEfectivos().front().etiqueta(), QStringLiteral("Doc #7"));

        // The lock accepts true, "s" and 1, but not the text "true", which reads as unlocked.
        for (const Json& v : {Json(true), Json("s"), Json(1)})
            QVERIFY(CrmServicio::fromJson(Json{{"bloqueoActivo", v}}).bloqueoActivo);
        QVERIFY(!CrmServicio::fromJson(Json{{"bloqueoActivo", "true"}}).bloqueoActivo);

        // The branch address is joined to the name with " · " unless it adds nothing: the generic
        // current-location text is ignored, and an address that already begins with the name is
        // used as it is.
        CrmServicio suc;
        suc.nombreSucursal = QStringLiteral("Matriz");
        suc.idSucursal = 2;
        suc.direccionSucursal = QStringLiteral("Mi ubicación actual");
        QCOMPARE(suc.sucursalConDireccionCompleta(), QStringLiteral("Matriz"));
        suc.direccionSucursal = QStringLiteral("Matriz Av. Juárez 10");
        QCOMPARE(suc.sucursalConDireccionCompleta(), QStringLiteral("Matriz Av. Juárez 10"));
        suc.direccionSucursal = QStringLiteral("Av. Juárez 10");
        QCOMPARE(suc.sucursalConDireccionCompleta(), QStringLiteral("Matriz · Av. Juárez 10"));

        // Clearing wins over setting: with limpiarSucursal the 9 is ignored, and id, name and
        // address are emptied together so no part of the old branch remains.
        CambiosCrmServicio k;
        k.limpiarSucursal = true;
        k.idSucursal = 9;
        k.estado = QStringLiteral("CERRADA");
        const CrmServicio limpia = suc.copyWith(k);
        QVERIFY(!limpia.idSucursal && limpia.nombreSucursal.isEmpty() && limpia.direccionSucursal.isEmpty());
        QVERIFY(limpia.estaCerrada());

        // The name comes from the text after the phrase in the message, trimmed. If the details
        // bring a name, that one wins, so Beto is chosen over Ana; with neither, "otro usuario" is
        // used.
        QCOMPARE(nombreBloqueoDeRespuesta(Json{{"mensaje", "La está usando  Ana Ruiz "}}),
                 QStringLiteral("Ana Ruiz"));
        QCOMPARE(nombreBloqueoDeRespuesta(Json{{"mensaje", "La está usando Ana"},
                                               {"detalles", {{"nombreUsuarioBloqueo", "Beto"}}}}),
                 QStringLiteral("Beto"));
        QCOMPARE(nombreBloqueoDeRespuesta(Json()), QStringLiteral("otro usuario"));
    }

    void fichasLeidasConSusReglas() {
        // When incluyeCotizacion is absent, having a form id decides: a form already saved counts
        // as yes, a new one as no. An explicit value wins over that and is trimmed first, so " n "
        // is a no.
        QVERIFY(CrmFichaCotizacion::fromJson(Json{{"idFicha", 12}}).incluyeCotizacion);
        QVERIFY(!CrmFichaCotizacion::fromJson(Json::object()).incluyeCotizacion);
        QVERIFY(!CrmFichaCotizacion::fromJson(Json{{"idFicha", 12}, {"incluyeCotizacion", " n "}})
                     .incluyeCotizacion);
        // Text that is not a number falls back to the default of 15 days.
        QCOMPARE(CrmFichaCotizacion::fromJson(Json{{"vigenciaDias", "abc"}}).vigenciaDias, qint64(15));
        // Both "|" and ";" separate the items, and empty pieces are dropped.
        QCOMPARE(CrmFichaCotizacion::fromJson(Json{{"rubroCotizado", "SOFTWARE| CAMARAS;;OTRO"}}).rubros(),
                 QStringList({"SOFTWARE", "CAMARAS", "OTRO"}));
        // The same figure reads differently by type: the text "3.5" is not a whole number and
        // gives 0, while the number 3.5 is cut to 3. A decimal comma is not understood either, so
        // "1,5" hours gives 0.
        QCOMPARE(CrmFichaCamaras::fromJson(Json{{"camarasEstimadas", "3.5"}}).camarasEstimadas, qint64(0));
        QCOMPARE(CrmFichaCamaras::fromJson(Json{{"camarasEstimadas", 3.5}}).camarasEstimadas, qint64(3));
        QCOMPARE(CrmFichaSoftware::fromJson(Json{{"tiempoEstimadoHoras", "1,5"}}).tiempoEstimadoHoras, 0.0);

        CrmFichaComputo pc =
            CrmFichaComputo::fromJson(Json{{"idFicha", 1}, {"idServicio", 5}, {"marca", "HP"}});
        const Json pcJson = pc.toJson();
        // Fixes how many fields the form sends; adding or removing one means updating this figure.
        QCOMPARE(pcJson.size(), std::size_t(23));
        QVERIFY(!pcJson.contains("idFicha") && !pcJson.contains("idServicio"));
        QCOMPARE(pcJson.begin().key(), std::string("modalidad"));
        QCOMPARE(pcJson.at("marca"), Json("HP"));

        // Los ids viajan en la ruta; copyWith los conserva.
        CrmFichaCotizacion f = CrmFichaCotizacion::fromJson(Json{{"idFicha", 3}, {"idServicio", 8}});
        // copyWith takes the data from the argument and the ids from the object it is called on,
        // so the 99 is ignored and 3 and 8 remain.
        CrmFichaCotizacion datos;
        datos.idFicha = 99;
        datos.observaciones = QStringLiteral("ok");
        f = f.copyWith(datos);
        QCOMPARE(f.idFicha, std::optional<qint64>(3));
        QCOMPARE(f.idServicio, qint64(8));
        // incluyeCotizacion comes out as "N" although the saved form had been read as a yes
        // through its id: the value comes from datos, where it was never set.
        QCOMPARE(
            texto(f.toJson()),
            QStringLiteral(R"({"rubroCotizado":"","direccionSitio":"","alcanceSolicitado":"",)"
                           R"("necesidadesDetectadas":"","incluyeMateriales":"","incluyeCotizacion":"N",)"
                           R"("vigenciaDias":15,"condicionesComerciales":"","observaciones":"ok"})"));
    }

    void peticionesDeHojas() {
        backend_->responder("*", "^/crm/servicios/5(/.*)?$", 200, Json{{"idServicio", 5}});
        CrmServicio h;
        h.idCliente = 4;
        h.idSucursal = 2;
        h.titulo = QStringLiteral("Revisión");
        // With the third argument false, client 4 and branch 2 are left out of the body, so an
        // ordinary edit does not resend them.
        esperar(api().actualizarServicio(5, h, false));
        QCOMPARE(
            texto(backend_->ultima().json()),
            QStringLiteral(R"({"tipo":"COTIZACION","titulo":"Revisión","descripcion":"","estado":"ABIERTA",)"
                           R"("informe":"","observacionesTrabajo":""})"));
        // Marking the sheet as general public overrides its client: 0 goes out instead of 4, the
        // branch is sent as null and the mark is added.
        esperar(api().actualizarServicio(5, h, true, true));
        const Json publico = backend_->ultima().json();
        QCOMPARE(publico.at("idCliente"), Json(0));
        QVERIFY(publico.at("idSucursal").is_null());
        QCOMPARE(publico.at("marcarPublicoGeneral"), Json(true));
        QCOMPARE(publico.begin().key(), std::string("idCliente"));

        // The body is an empty object, not an empty body, and "forzar" appears just when it is
        // requested.
        esperar(api().tomarBloqueoServicio(5));
        QCOMPARE(backend_->ultima().metodo, QStringLiteral("POST"));
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        esperar(api().tomarBloqueoServicio(5, true));
        QCOMPARE(backend_->ultima().cuerpo, QByteArray(R"({"forzar":true})"));
        esperar(api().liberarBloqueoServicio(5));
        QCOMPARE(backend_->ultima().metodo, QStringLiteral("DELETE"));

        // The content type comes from the file extension without regard to case. On upload the
        // caption part is sent even when it is empty.
        esperar(api().subirEvidencia(5, QByteArray("img"), QString(), QStringLiteral("FOTO.PNG")));
        auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 2);
        // Captures partes by reference, so it searches whatever the variable holds at that moment.
        // A part that is not found comes back empty.
        const auto parte = [&](const QString& nombre) {
            const auto it = std::find_if(partes.cbegin(), partes.cend(),
                                         [&](const auto& p) { return p.nombre == nombre; });
            return it == partes.cend() ? PeticionRecibida::Parte{} : *it;
        };
        QCOMPARE(parte("file").tipoContenido, QStringLiteral("image/png"));
        QCOMPARE(parte("file").nombreArchivo, QStringLiteral("FOTO.PNG"));
        // The name is checked first because an absent part would also have empty data; the next
        // check alone could not tell the two apart.
        QCOMPARE(parte("caption").nombre, QStringLiteral("caption"));
        QVERIFY(parte("caption").datos.isEmpty());
        // On replacement a blank caption is not sent, so the file is the one part left. The .heic
        // extension goes out as image/jpeg.
        esperar(api().reemplazarEvidencia(5, 3, QByteArray("img"), QStringLiteral("  "),
                                          QStringLiteral("foto.heic")));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/crm/servicios/5/evidencias/3"));
        partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].tipoContenido, QStringLiteral("image/jpeg"));

        // Text filters are trimmed and a blank one is left out. An empty object in the answer
        // still counts as a sheet, filled with defaults.
        FiltrosServiciosCrm f;
        f.idUsuarioAsignado = 3;
        f.tipo = QStringLiteral(" CAMARAS ");
        f.estado = QStringLiteral("  ");
        f.q = QStringLiteral(" juan ");
        backend_->responder("GET", "/crm/servicios", 200, Json::array({Json::object()}));
        QCOMPARE(esperar(api().listarServicios(f)).size(), 1);
        QCOMPARE(backend_->ultima().consulta,
                 pares({{"idUsuarioAsignado", "3"}, {"tipo", "CAMARAS"}, {"q", "juan"}}));
    }

    void tareaLeidaConSusReglas() {
        // "notas" comes in two shapes. As text it becomes the description and the list of notes
        // stays empty; as a list it fills the notes and the description stays empty.
        CrmTarea t = CrmTarea::fromJson(Json{{"idTarea", "14"},
                                             {"titulo", "  Llamar "},
                                             {"notas", "Texto viejo"},
                                             {"recordarMinutosAntes", "abc"},
                                             {"fechaProgramada", "2025-03-09"},
                                             {"estado", "completada"}});
        QCOMPARE(t.idTarea, std::optional<qint64>(14));
        QCOMPARE(t.titulo, QStringLiteral("Llamar"));
        QCOMPARE(t.descripcion, QStringLiteral("Texto viejo"));
        QCOMPARE(t.recordarMinutosAntes, qint64(60));
        // A date without a time is taken as the start of that local day, and toJson writes just
        // the date again.
        QCOMPARE(*t.fechaProgramada, QDate(2025, 3, 9).startOfDay());
        QCOMPARE(t.estado, QStringLiteral("COMPLETADA"));
        QVERIFY(t.notas.isEmpty());
        // Unlike the agenda item, the task carries its id in the body. The state and the notes are
        // not written, and the reminder time appears with its default of 08:00.
        QCOMPARE(
            texto(t.toJson()),
            QStringLiteral(R"({"idTarea":14,"titulo":"Llamar","descripcion":"Texto viejo",)"
                           R"("fechaProgramada":"2025-03-09","horaRecordatorio":"08:00",)"
                           R"("recordarMinutosAntes":60,"idServicio":null,"latitud":null,"longitud":null,)"
                           R"("direccionTexto":""})"));

        // The note that is not an object is skipped, and the state absent here reads as PENDIENTE.
        t = CrmTarea::fromJson(
            Json{{"notas", Json::array({Json{{"texto", "a"}, {"creadoEn", "2025-03-09T10:00:00Z"}}, 3})}});
        QCOMPARE(t.notas.size(), 1);
        QVERIFY(t.descripcion.isEmpty());
        QCOMPARE(t.estado, QStringLiteral("PENDIENTE"));
    }

    // 08:00 is the default, so on a loose task it does not count as a chosen time; in a task that
    // belongs to a series it does. A blank time does not count even there.
    void horaProgramada_data() {
        QTest::addColumn<QString>("hora");
        QTest::addColumn<bool>("deSerie");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("omision") << "08:00" << false << false;
        QTest::newRow("media") << "08:30" << false << true;
        QTest::newRow("serie") << "08:00" << true << true;
        QTest::newRow("vacia") << " " << true << false;
    }
    void horaProgramada() {
        QFETCH(QString, hora);
        QFETCH(bool, deSerie);
        QFETCH(bool, esperado);
        CrmTarea t;
        t.horaRecordatorio = hora;
        if (deSerie) t.idSerie = 2;
        QCOMPARE(t.tieneHoraProgramada(), esperado);
    }

    void peticionesDeTareas() {
        backend_->responder(
            "GET", "/crm/tareas", 200,
            Json{{"items", Json::array({Json{{"idTarea", 1}}, "x"})},
                 {"series", Json::array({Json{{"idSerie", 4}, {"tipoLimite", "N_VECES"}}, 2})}});
        // Zero does not mean the same in each filter: idUsuarioAsignado 0 is sent as a value,
        // while idServicio 0 is left out. The parameters follow a fixed order, with mias first
        // even though it is set second.
        FiltrosTareasCrm f;
        f.pendientes = true;
        f.mias = true;
        f.idUsuarioAsignado = 0;
        f.idServicio = 0;
        f.estado = QString();
        QCOMPARE(esperar(api().listarTareas(f)).size(), 1);
        QCOMPARE(backend_->ultima().consulta,
                 pares({{"mias", "1"}, {"pendientes", "1"}, {"idUsuarioAsignado", "0"}}));

        // The same path returns tasks and series, and the entries that are not objects are skipped
        // in both lists.
        const auto prog = esperar(api().listarTareasProgramadas());
        QCOMPARE(backend_->ultima().consulta, pares({{"programados", "1"}, {"mias", "1"}}));
        QCOMPARE(prog.items.size(), 1);
        QCOMPARE(prog.series.size(), 1);
        // Other names for the limit are brought to a common one: N_VECES becomes REPETICIONES and
        // HASTA_FECHA becomes FECHA. Without a limit the series is INDEFINIDO.
        QCOMPARE(tipoLimiteSerieTarea(prog.series.front()), QStringLiteral("REPETICIONES"));
        QCOMPARE(tipoLimiteSerieTarea(Json{{"tipoLimite", "HASTA_FECHA"}}), QStringLiteral("FECHA"));
        QCOMPARE(tipoLimiteSerieTarea(Json::object()), QStringLiteral("INDEFINIDO"));

        backend_->responder("*", "^/crm/tareas/14/.*$", 200, Json());
        // An explicit date wins over the destination, so "manana" is not sent. The date is trimmed
        // and the empty time is left out.
        esperar(api().posponerTarea(14, QStringLiteral("manana"), QStringLiteral(" 2025-04-01 "),
                                    QStringLiteral("")));
        QCOMPARE(texto(backend_->ultima().json()), QStringLiteral(R"({"fecha":"2025-04-01"})"));
        esperar(api().posponerTarea(14, QStringLiteral(" hoy "), QString(), QStringLiteral(" 09:15 ")));
        QCOMPARE(texto(backend_->ultima().json()),
                 QStringLiteral(R"({"destino":"hoy","horaRecordatorio":"09:15"})"));
        esperar(api().completarTarea(14));
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        // Unlinking sends an explicit null; the key has to be in the body because leaving it out
        // would not state a change.
        esperar(api().vincularTareaServicio(14, std::nullopt));
        QCOMPARE(texto(backend_->ultima().json()), QStringLiteral(R"({"idServicio":null})"));

        // Invalid arguments are rejected before anything is sent, which the unchanged request
        // count proves. A time alone does not say where to move the task, so it is not enough.
        const int antes = backend_->cuantas();
        const auto sinDestino = fallaCon<std::invalid_argument>(
            api().posponerTarea(14, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("10:00")));
        QVERIFY(sinDestino);
        QCOMPARE(QString::fromUtf8(sinDestino->what()), QStringLiteral("Indica destino o fecha"));
        const auto sinId = fallaCon<std::invalid_argument>(api().actualizarTarea(CrmTarea{}));
        QVERIFY(sinId);
        QCOMPARE(QString::fromUtf8(sinId->what()), QStringLiteral("idTarea requerido"));
        QCOMPARE(backend_->cuantas(), antes);

        // The series is sent just as it was given, and a null answer is returned as an empty
        // object so the caller can look up keys in it.
        Json serie{{"titulo", "Ronda"}, {"diasSemana", "1,3"}};
        backend_->responder("POST", "/crm/tareas/series", 200, Json());
        QCOMPARE(esperar(api().crearSerieTarea(serie)), Json::object());
        QCOMPARE(texto(backend_->ultima().json()), texto(serie));
    }

    // Las citas y tareas que el outbox del CRM guardó sin red salen por este cliente,
    // releídas con el lector de su registro y sin pasar por la cola HTTP.
    void repeticionDesdeElOutbox() {
        // The offline layer comes first, since it provides the queue. The result of api() is
        // discarded: the call is there to obtain the service before the sync clients are linked.
        levantarCapaOffline();
        api();
        enlazarClientesSync();

        CrmAgendaItem c;
        c.idCliente = 4;
        c.titulo = QStringLiteral("Instalar");
        c.fechaHoraInicio = QDateTime(QDate(2026, 2, 1), QTime(16, 0), Qt::LocalTime);
        // Queuing returns the local id, which is how repetirFila finds the row. The body that goes
        // out must match the item's own toJson, without what the queue added.
        const QString cambio = esperar(OfflineCrmOutbox::encolarAgendaActualizar(31, c.toJson()));
        backend_->responder("PUT", "/crm/agenda/31", 200, Json{{"idAgenda", 31}});
        QVERIFY(repetirFila(cambio));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/crm/agenda/31"));
        QCOMPARE(texto(backend_->ultima().json()), texto(c.toJson()));

        backend_->responder("POST", "/crm/agenda", 200, Json{{"idAgenda", "40"}});
        // After a creation goes up, the id from the answer is tied to the local id, even though it
        // arrives as the text "40".
        const QString alta = esperar(OfflineCrmOutbox::encolarAgendaCrear(c.toJson()));
        QVERIFY(repetirFila(alta));
        QCOMPARE(esperar(buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_agenda"), alta)),
                 std::optional<qint64>(40));

        CrmTarea t;
        t.idTarea = 6;
        t.titulo = QStringLiteral("Cobrar");
        t.fechaProgramada = QDate(2026, 2, 3).startOfDay();
        backend_->responder("PUT", "/crm/tareas/6", 200, Json{{"idTarea", 6}});
        // The update takes the id from the task's own JSON, where idTarea 6 gives the path.
        QVERIFY(repetirFila(esperar(OfflineCrmOutbox::encolarTareaActualizar(t.toJson()))));
        QCOMPARE(texto(backend_->ultima().json()), texto(t.toJson()));
        backend_->responder("POST", "/crm/tareas", 200, Json{{"idTarea", 8}});
        // The task still carries idTarea 6 when queued as new, so getting 8 shows that the tied id
        // comes from the answer and not from what was sent.
        const QString tarea = esperar(OfflineCrmOutbox::encolarTareaCrear(t.toJson()));
        QVERIFY(repetirFila(tarea));
        QCOMPARE(esperar(buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_tarea"), tarea)),
                 std::optional<qint64>(8));
        backend_->responder("POST", "/crm/tareas/series", 200, Json::object());
        QVERIFY(repetirFila(esperar(OfflineCrmOutbox::encolarTareaSerie(Json{{"titulo", "Cada lunes"}}))));
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas/series"), 1);
    }

    // La contraseña del equipo recibido sí viaja al servidor, pero no queda en la consola
    // y en la base local solo cifrada: en la respuesta guardada y en la escritura en cola.
    void contrasenaDeEquipoSinRastroEnClaro() {
        levantarCapaOffline();
        // Set before the first api() call, so the client is built with this interceptor.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // The key is the same on each call, so what is encrypted when stored can be opened when
        // the sheet is read again without a network.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x3c'); });
        // Created before any request, so the console is there to record all the traffic that
        // follows.
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        // A distinctive text without % or _, so it works as a literal inside a LIKE pattern and is
        // unlikely to appear by chance.
        const QString clave = QStringLiteral("pin-Equipo-9931");
        mensajesQt.clear();
        const auto anterior = qInstallMessageHandler(guardarMensaje);

        Json ficha{{"idFicha", 2}, {"marca", "HP"}, {"contrasenaEquipo", clave}};
        backend_->responder("GET", "/crm/servicios/5", 200, Json{{"idServicio", 5}, {"fichaComputo", ficha}});
        const CrmServicio leida = esperar(api().obtenerServicio(5));
        QCOMPARE(leida.fichaComputo->contrasenaEquipo, clave);

        CrmFichaComputo f = *leida.fichaComputo;
        f.observaciones = QStringLiteral("sin cargador");
        // A server error with the network up goes to the caller and is not queued; the single row
        // counted later in the outbox comes from the offline attempt. The password does travel in
        // this request's body.
        backend_->responder("PUT", "/crm/servicios/5/ficha-computo", 500, Json{{"mensaje", "falla"}});
        QVERIFY(fallaCon<ErrorHttp>(api().guardarFichaComputo(f, 5)));
        QCOMPARE(backend_->ultima().json().at("contrasenaEquipo"), Json(clave));

        // With the network down the call still fails, but the cause tells that the write was
        // stored. Callers have to look at that cause to tell it from a real failure.
        buscar<ConnectivityService>().online = false;
        const auto guardada = fallaCon<ErrorHttp>(api().guardarFichaComputo(f, 5));
        QVERIFY(guardada && guardada->causaComo<OperacionGuardadaOffline>());
        // Sin red, la hoja sale de la copia guardada con la contraseña ya abierta.
        QCOMPARE(esperar(api().obtenerServicio(5)).fichaComputo->contrasenaEquipo, clave);
        // Restored once all the traffic is over and before the checks, so their own messages are
        // printed normally and do not enter the list.
        qInstallMessageHandler(anterior);

        // Counting the row first gives meaning to the next check: with an empty table, finding no
        // password would prove nothing. The cache is checked in the same two steps.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        const QString patron = QStringLiteral("%") + clave + QStringLiteral("%");
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE payloadJson LIKE ?"), {patron})
                     .toInt(),
                 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache")).toInt(), 1);
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache WHERE json LIKE ?"), {patron}).toInt(),
            0);
        // Each console entry is searched in its message and in st, which may have no value; an
        // error could bring the body in either one.
        for (const auto& e : consola.entradas.value()) {
            QVERIFY2(!e.msg.contains(clave), qPrintable(e.msg));
            QVERIFY(!e.st.value_or(QString()).contains(clave));
        }
        // as_const keeps the loop from detaching the QList, which a range-for over a non-const
        // list would do when it is shared.
        for (const auto& m : std::as_const(mensajesQt))
            QVERIFY2(!m.contains(clave), qPrintable(m));
    }
};

// As with any Q_OBJECT class defined in a .cpp, the .moc include has to follow the class.
NUVRA_PRUEBA(PruebaApiCrm)
#include "prueba_api_crm.moc"
