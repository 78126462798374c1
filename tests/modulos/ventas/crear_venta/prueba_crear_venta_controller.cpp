/*
 * Exercises the sales editor controller against a fake backend that gives prepared answers and
 * records the requests it receives. Tests on reopened documents serve a ticket JSON, load it and
 * compare the controller's values with it. Tests on saving hand confirmed data to the controller
 * and then look at the recorded requests or at the document returned. Qt runs init and cleanup
 * around each data row, and an answer has to be registered before the call that asks for it.
 */
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/ui/ventana_prueba.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "montaje_editor.h"

#include <QSignalSpy>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json lineaTicket(qint64 idArticulo, double precio, double cantidad) {
    return Json{{"idArticulo", idArticulo},
                {"nombreArticulo", "FOCO"},
                {"sku", "F-1"},
                {"precioUnitario", precio},
                {"cantidad", cantidad}};
}

// Un ticket del servidor con sus totales.
Json ticket(qint64 id, const char* tipo, double subtotal, double descuento, double ivaMonto,
            double ivaPorcentaje, std::optional<qint64> idCliente = std::nullopt) {
    // The total is derived, so 100 less 20 plus 12.8 gives 92.8. Nothing ties ivaPorcentaje to
    // ivaMonto, which lets a test describe a document whose tax does not match its rate. The
    // single line carries the whole subtotal with quantity 1, so adding one unit doubles it. A
    // missing client id is sent as JSON null.
    return Json{
        {"idVenta", id},
        {"folio", "C-" + std::to_string(id)},
        {"tipoDocumento", tipo},
        {"estadoDocumento", "ABIERTA"},
        {"formaPago", "CONTADO"},
        {"cliente",
         {{"idCliente", idCliente ? Json(*idCliente) : Json(nullptr)}, {"nombreCliente", "PUBLICO GENERAL"}}},
        {"totales",
         {{"subtotal", subtotal},
          {"descuentoMonto", descuento},
          {"ivaMonto", ivaMonto},
          {"ivaPorcentaje", ivaPorcentaje},
          {"total", subtotal - descuento + ivaMonto}}},
        {"items", Json::array({lineaTicket(10, subtotal, 1)})},
        {"notas", ""}};
}

} // namespace

// The editor is borrowed through c_, never deleted here. A test that removes the editor early must
// clear c_ itself.
class PruebaCrearVentaController : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;

    // Registers the answer before loading, and takes the id for both the route and the load from
    // the same JSON, so the two cannot differ.
    void cargar(const Json& t) {
        backend_->responder("GET", QStringLiteral("/ventas/%1/ticket").arg(json::leerEntero(t, "idVenta")),
                            200, t);
        esperar(c_->cargarDesdeTicket(json::leerEntero(t, "idVenta")));
    }

    // Discount and rate are read from the controller at the moment of the call, so they must be
    // loaded or typed before. The lines come from the argument alone, which lets the retry tests
    // send lines the editor never held.
    DatosVentaConfirmada venta(const QList<VentaLinea>& items) {
        return {.formaPago = QStringLiteral("CONTADO"),
                .formaPagoSat = QStringLiteral("01"),
                .descuentoMonto = c_->descuentoMonto(),
                .ivaPorcentaje = c_->ivaPorcentaje(),
                .items = items,
                .nombreCliente = CrearVentaController::publicoGeneral};
    }

private Q_SLOTS:
    void init() {
        montarBase();
        registrarServiciosEditor();
        c_ = &crearEditor();
    }
    void cleanup() {
        c_ = nullptr;
        desmontarBackend();
        // These lookups are static, so the company and user set by the offline test would
        // otherwise still be there for the next one.
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    // The tasa and ivaMonto columns are what the server stored; the Mostrado ones are what the
    // editor must show. The congelado column marks rows whose stored amount is kept because it
    // does not match the rate on the base, that is, subtotal less discount.
    void ivaAlRetomarDocumento_data() {
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("ivaMonto");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<bool>("aplica");
        QTest::addColumn<double>("tasaMostrada");
        QTest::addColumn<double>("ivaMostrado");
        QTest::addColumn<bool>("congelado");
        // 16 % of 100 is 16, far from the stored 10, so the amount wins and the rate is worked
        // back from it: 10 / 100 = 10 %.
        QTest::newRow("IVA mixto: se conserva el importe")
            << 100.0 << 0.0 << 10.0 << 16.0 << true << 10.0 << 10.0 << true;
        // A gap of 0.04 is taken as rounding: the rate wins, the tax shown is 16.00 and the total
        // is 116.00, not 116.04.
        QTest::newRow("diferencia de 0.04: cuadra")
            << 100.0 << 0.0 << 16.04 << 16.0 << true << 16.0 << 16.0 << false;
        QTest::newRow("sin IVA: apagado") << 100.0 << 0.0 << 0.0 << 0.0 << false << 0.0 << 0.0 << false;
        QTest::newRow("otra tasa que cuadra") << 100.0 << 0.0 << 8.0 << 8.0 << true << 8.0 << 8.0 << false;
        // The base is 80 and 16 % of it is 12.8; measured against the full 100, the same amount
        // would look mixed.
        QTest::newRow("con descuento cuadra sobre la base")
            << 100.0 << 20.0 << 12.8 << 16.0 << true << 16.0 << 12.8 << false;
        // A zero rate with an amount is not the same as no tax: the tax stays on and the rate
        // comes from 16 / 100.
        QTest::newRow("importe sin tasa") << 100.0 << 0.0 << 16.0 << 0.0 << true << 16.0 << 16.0 << true;
        // The derived rate also uses the discounted base: 10 / 90 is 11.11 %, written as 100 / 9
        // to keep its decimals.
        QTest::newRow("mixto con descuento: la tasa sobre la base")
            << 100.0 << 10.0 << 10.0 << 16.0 << true << 100.0 / 9.0 << 10.0 << true;
    }
    void ivaAlRetomarDocumento() {
        QFETCH(double, subtotal);
        QFETCH(double, descuento);
        QFETCH(double, ivaMonto);
        QFETCH(double, tasa);
        QFETCH(bool, aplica);
        QFETCH(double, tasaMostrada);
        QFETCH(double, ivaMostrado);
        QFETCH(bool, congelado);
        auto ventana = abrirVentanaPrueba();
        cargar(ticket(50, "COTIZACION", subtotal, descuento, ivaMonto, tasa));
        QCOMPARE(c_->aplicaIva.value(), aplica);
        QCOMPARE(c_->ivaPorcentaje(), tasaMostrada);
        QCOMPARE(c_->ivaMonto(), ivaMostrado);
        QCOMPARE(c_->total(), subtotal - descuento + ivaMostrado);
        QVERIFY(c_->edicionCotizacionActiva());

        // Cambiar una cantidad suelta el importe conservado, con su aviso, y vuelve al 16 %.
        c_->incrementarCantidad(0);
        // The only line goes from 1 to 2 units while the discount stays a fixed amount. With 100
        // and a discount of 10 the base becomes 190, and the released tax is 30.4.
        const double base = 2 * subtotal - descuento;
        if (congelado) {
            QCOMPARE(textoBannerEditor(), QStringLiteral(u"Al editar partidas se aplica IVA 16.0%. Revisa el "
                                                         u"total (la unión tenía IVA mixto)."));
            QVERIFY(c_->aplicaIva.value());
            QCOMPARE(c_->ivaMonto(), base * 0.16);
        } else {
            QVERIFY(textoBannerEditor() !=
                    QStringLiteral(u"Al editar partidas se aplica IVA 16.0%. Revisa el "
                                   u"total (la unión tenía IVA mixto)."));
            // A rate that already matched survives the edit: 8 % stays at 8 % and the untaxed row
            // stays at 0.
            QCOMPARE(c_->ivaPorcentaje(), tasaMostrada);
        }
    }

    void sinIvaSeEnciendeConElDieciseis() {
        cargar(ticket(51, "VENTA", 100, 0, 0, 0));
        QVERIFY(!c_->aplicaIva.value());
        QCOMPARE(c_->tipoDocumento.value(), TipoDocumentoVenta::venta);
        // The ticket brought a rate of 0, which is of no use for turning the tax on, so 16 % is
        // taken instead.
        c_->alternarAplicaIva(true);
        QCOMPARE(c_->ivaPorcentaje(), 16.0);
        QCOMPARE(c_->ivaMonto(), 16.0);
    }

    void conCuentaFiscalElIvaNoSeApaga() {
        auto ventana = abrirVentanaPrueba();
        c_->alternarAplicaIva(false);
        QVERIFY(!c_->aplicaIva.value());
        // Elegir la cuenta fiscal enciende el IVA y guarda el borrador.
        c_->seleccionarIncluirDatosBancarios(true);
        QVERIFY(!c_->aplicaIva.value());
        c_->seleccionarTipoCuentaBancaria(QStringLiteral("fiscal"));
        QVERIFY(c_->aplicaIva.value());
        const auto guardado = borradorGuardado(QStringLiteral("app.ventas.borrador.7"));
        QVERIFY(guardado);
        QCOMPARE(guardado->at("aplicaIva"), Json(true));

        // Created after the account is chosen, so it counts just what the refused switch emits.
        // The value does not change, yet one update for the totals group is expected, which gives
        // the view a chance to redraw its switch as on.
        QSignalSpy grupos(c_, &CrearVentaController::actualizar);
        c_->alternarAplicaIva(false);
        QVERIFY(c_->aplicaIva.value());
        QCOMPARE(textoBannerEditor(),
                 QStringLiteral("Con cuenta fiscal el IVA (16%) debe permanecer activo"));
        QCOMPARE(grupos.size(), 1);
        QCOMPARE(grupos.first().first().value<CrearVentaController::GruposRedibujo>(),
                 CrearVentaController::GruposRedibujo(CrearVentaController::GrupoRedibujo::totales));
    }

    // Negative, non-numeric and blank text all count as a discount of 0 instead of an error. The
    // comma separates thousands, so 1,500 is not 1.5.
    void descuentoTecleado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("monto");
        QTest::newRow("negativo") << "-5" << 0.0;
        QTest::newRow("no es número") << "abc" << 0.0;
        QTest::newRow("vacío") << "  " << 0.0;
        QTest::newRow("con blancos") << " 7.5 " << 7.5;
        QTest::newRow("miles") << "1,500" << 1500.0;
    }
    void descuentoTecleado() {
        QFETCH(QString, texto);
        QFETCH(double, monto);
        c_->descuentoController().ponerTexto(texto);
        QCOMPARE(c_->descuentoMonto(), monto);
    }

    void elDescuentoRetomadoConservaSusCentavos() {
        cargar(ticket(52, "COTIZACION", 100, 12.5, 13.99, 16));
        QCOMPARE(c_->descuentoController().texto(), QStringLiteral("12.50"));
        QCOMPARE(c_->descuentoMonto(), 12.5);
        // Y así se vuelve a mandar al guardar.
        backend_->responder("POST", "/ventas/cotizar", 200, Json{{"idVenta", 90}, {"folio", "C-90"}});
        DatosCrearOActualizarCotizacion d;
        d.formaPago = QStringLiteral("CONTADO");
        // Read back from the controller instead of repeating 12.5, so the request covers the whole
        // path from ticket to text field to parsed amount to JSON.
        d.descuentoMonto = c_->descuentoMonto();
        d.ivaPorcentaje = c_->ivaPorcentaje();
        d.items = c_->lineas().value();
        esperar(c_->crearCotizacionConClaves(d));
        const auto enviadas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(enviadas.size(), 1);
        QCOMPARE(enviadas.first().json().at("descuentoMonto"), Json(12.5));
    }

    void elTotalConDescuentoEsElQueGuardaElEquipo_data() {
        QTest::addColumn<bool>("ivaMixto");
        QTest::newRow("tasa normal") << false;
        QTest::newRow("importe conservado") << true;
    }
    void elTotalConDescuentoEsElQueGuardaElEquipo() {
        QFETCH(bool, ivaMixto);
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 7; });
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        if (ivaMixto) {
            cargar(ticket(53, "COTIZACION", 250.5, 30, 10, 16));
        } else {
            c_->lineasService().asignarLineas({lineaEditor(10, QStringLiteral("FOCO"), 100, 2),
                                               lineaEditor(11, QStringLiteral("CABLE"), 50.5, 1)});
            c_->descuentoController().ponerTexto(QStringLiteral("30"));
        }
        const double mostrado = c_->total();
        // Mixed row: 250.5 - 30 + 10 = 230.5, with the stored tax kept. Normal row: 200 + 50.5 -
        // 30 = 220.5, and 16 % on top gives 255.78. Recomputing the mixed row would also give
        // 255.78, so losing the stored amount shows here.
        QCOMPARE(mostrado, ivaMixto ? 230.5 : 220.5 * 1.16);
        // The connection drops only now because the mixed row had to read its ticket from the
        // backend first. The OFF- folio then shows that the sale was made offline.
        buscar<ConnectivityService>().online = false;
        const VentaDocumento d = esperar(c_->crearVentaConfirmadaConClaves(venta(c_->lineas().value())));
        QVERIFY(d.folio.startsWith(QStringLiteral("OFF-")));
        QCOMPARE(d.total, mostrado);
        QCOMPARE(d.ivaMonto, c_->ivaMonto());
    }

    // A value of 0 in estado is no HTTP status: it stands for a server that never answers.
    void reintentoConLasMismasClaves_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("mismas");
        QTest::newRow("tiempo agotado") << 0 << true;
        // After silence or a 503 the sale may already be written, so the same keys let the server
        // recognise the repeat instead of creating a second sale. A 422 is a definite answer, so
        // the next attempt gets new keys.
        QTest::newRow("falla del servidor tras escribir") << 503 << true;
        QTest::newRow("rechazo contestado") << 422 << false;
    }
    void reintentoConLasMismasClaves() {
        QFETCH(int, estado);
        QFETCH(bool, mismas);
        auto reloj = instalarRelojFalso();
        if (estado == 0)
            backend_->callar("POST", "/ventas/cotizar");
        else
            backend_->responder("POST", "/ventas/cotizar", estado, Json{{"mensaje", "falla"}});
        const QList<VentaLinea> lineas{lineaEditor(10, QStringLiteral("FOCO"), 100, 2)};
        QVERIFY(fallaCon<ErrorHttp>(c_->crearVentaConfirmadaConClaves(venta(lineas))));
        // The clock moves between attempts, so equal keys cannot come from both being made at the
        // same instant.
        reloj->avanzarMs(5);
        QVERIFY(fallaCon<ErrorHttp>(c_->crearVentaConfirmadaConClaves(venta(lineas))));
        auto enviadas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(enviadas.size(), 2);
        const QString primera = enviadas.at(0).cabecera("Idempotency-Key");
        QVERIFY(primera.startsWith(QStringLiteral("venta-cotizar-10-")));
        QCOMPARE(enviadas.at(1).cabecera("Idempotency-Key") == primera, mismas);
        // The uuid in the body has to follow the header, or one sale would reach the server under
        // two identities.
        QCOMPARE(json::leerTexto(enviadas.at(1).json(), "uuid") ==
                     json::leerTexto(enviadas.at(0).json(), "uuid"),
                 mismas);

        // Con otro renglón es otro documento: claves nuevas.
        reloj->avanzarMs(5);
        // The quantity goes from 2 to 3. The previous attempt failed too, but sending its key with
        // a different body would pass this sale off as the earlier one.
        QVERIFY(fallaCon<ErrorHttp>(
            c_->crearVentaConfirmadaConClaves(venta({lineaEditor(10, QStringLiteral("FOCO"), 100, 3)}))));
        enviadas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(enviadas.size(), 3);
        QVERIFY(enviadas.at(2).cabecera("Idempotency-Key") != enviadas.at(1).cabecera("Idempotency-Key"));
        QVERIFY(json::leerTexto(enviadas.at(2).json(), "uuid") !=
                json::leerTexto(enviadas.at(1).json(), "uuid"));
    }

    // Saving takes two requests, creation and confirmation, each with its own key. Here the
    // creation succeeds and the confirmation goes unanswered, so the retry must repeat both with
    // the keys they had.
    void laConfirmacionQueTardaSeReintentaConSuClave() {
        auto reloj = instalarRelojFalso();
        backend_->responder("POST", "/ventas/cotizar", 200, Json{{"idVenta", 70}, {"folio", "C-70"}});
        backend_->callar("POST", "/ventas/70/confirmar");
        const QList<VentaLinea> lineas{lineaEditor(10, QStringLiteral("FOCO"), 100, 2)};
        QVERIFY(fallaCon<ErrorHttp>(c_->crearVentaConfirmadaConClaves(venta(lineas))));
        reloj->avanzarMs(5);
        backend_->responder("POST", "/ventas/70/confirmar", 200,
                            Json{{"idVenta", 70}, {"folio", "V-70"}, {"tipoDocumento", "VENTA"}});
        const VentaDocumento hecha = esperar(c_->crearVentaConfirmadaConClaves(venta(lineas)));
        QCOMPARE(hecha.folio, QStringLiteral("V-70"));
        const auto confirmaciones = backend_->peticiones("POST", "/ventas/70/confirmar");
        QCOMPARE(confirmaciones.size(), 2);
        QCOMPARE(confirmaciones.at(1).cabecera("Idempotency-Key"),
                 confirmaciones.at(0).cabecera("Idempotency-Key"));
        QVERIFY(confirmaciones.at(0)
                    .cabecera("Idempotency-Key")
                    .startsWith(QStringLiteral("venta-confirmar-70-")));

        // Guardada la venta, la siguiente es otra: claves nuevas.
        reloj->avanzarMs(5);
        // The lines are identical but the earlier sale is finished. Reusing its keys would make a
        // real second sale look like a repeat of V-70.
        esperar(c_->crearVentaConfirmadaConClaves(venta(lineas)));
        const auto altas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(altas.size(), 3);
        QCOMPARE(altas.at(1).cabecera("Idempotency-Key"), altas.at(0).cabecera("Idempotency-Key"));
        QVERIFY(altas.at(2).cabecera("Idempotency-Key") != altas.at(1).cabecera("Idempotency-Key"));
    }

    void nuevaVentaSinNadaQuePerderNoPregunta() {
        // Neither a changed payment form nor a discount of 0 counts as work to lose, so the reset
        // goes ahead. The stored draft is planted to show that it is deleted as well.
        c_->formaPago = FormaPagoVenta::credito;
        c_->descuentoController().ponerTexto(QStringLiteral("0"));
        prefs_->ponerTexto(QStringLiteral("app.ventas.borrador.7"), QStringLiteral("{}"));
        esperar(c_->iniciarDocumentoNuevo());
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::contado);
        QVERIFY(!prefs_->contiene(QStringLiteral("app.ventas.borrador.7")));
        QVERIFY(!c_->borradorService().guardadoSuspendido);

        // Con algo escrito pregunta; sin ventana donde preguntar, no se limpia.
        c_->descripcionController().ponerTexto(QStringLiteral("Instalación"));
        c_->formaPago = FormaPagoVenta::credito;
        esperar(c_->iniciarDocumentoNuevo());
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::credito);
        QCOMPARE(c_->descripcionController().texto(), QStringLiteral("Instalación"));
    }

    void unaCargaFallidaAvisaYDejaGuardarElBorrador() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/ventas/60/ticket", 500, Json{{"mensaje", "Venta no disponible"}});
        esperar(c_->retomarArticulosDesdeDocumento(60));
        // The failure ends in a banner and must release both the loading flag and the draft
        // suspension; otherwise the editor would stay busy or stop keeping drafts.
        QVERIFY(!textoBannerEditor().isEmpty());
        QVERIFY(!c_->cargando.value());
        QVERIFY(!c_->borradorService().guardadoSuspendido);

        backend_->responder("GET", "/ventas/61/ticket", 200, ticket(61, "COTIZACION", 80, 0, 12.8, 16, 44));
        esperar(c_->retomarArticulosDesdeDocumento(61));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Artículos retomados desde cotizacion C-61"));
        // Taking the articles brings the lines and the client but not the document, so the editor
        // is not tied to C-61 and its type remains venta. Loading through cargarDesdeTicket
        // instead leaves the quotation open for editing.
        QVERIFY(!c_->documentoActual.value());
        QCOMPARE(c_->tipoDocumento.value(), TipoDocumentoVenta::venta);
        QCOMPARE(c_->idClienteController().texto(), QStringLiteral("44"));
        QCOMPARE(c_->lineas().value().size(), 1);
    }

    // El editor que se cierra (atrás, otra ruta) mientras su lectura espera no avisa la falla
    // que llega después.
    void cerrarMientrasLeeNoAvisaDespues_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("retomar un documento") << "retomar" << "/ventas/60/ticket";
        QTest::newRow("aplicar un kit") << "kit" << "/kits/5";
        QTest::newRow("elegir una precarga") << "precargas" << "/precargas";
    }
    void cerrarMientrasLeeNoAvisaDespues() {
        QFETCH(QString, accion);
        QFETCH(QString, ruta);
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", ruta, RespuestaFalsa::json(500, Json{{"mensaje", "no disponible"}}).conRetraso(150));
        // Launched without waiting, because the editor has to be removed while the read is
        // pending. The 150 ms delay leaves time for that.
        lanzar(accion == u"retomar" ? c_->retomarArticulosDesdeDocumento(60)
               : accion == u"kit"   ? c_->aplicarKit(5)
                                    : c_->abrirSelectorPrecarga());
        // Removing the editor before the request arrives would leave no late failure to test.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", ruta) == 1; }));
        QVERIFY(Registro::instancia().quitar<CrearVentaController>({}, true));
        c_ = nullptr;
        // Once no coroutine or wait is alive, the late failure has been dealt with. Checking the
        // banner sooner would pass without proving anything.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QCoreApplication::processEvents();
        QCOMPARE(textoBannerEditor(), QString());
    }
};

NUVRA_PRUEBA(PruebaCrearVentaController)
#include "prueba_crear_venta_controller.moc"
