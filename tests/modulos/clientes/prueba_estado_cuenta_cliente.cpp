/*
 * Checks the customer account statement by reading the text of the PDF it produces. The first
 * tests pass sales, payments and Cinta movements straight to the generator and look at totals,
 * order and page headers. The rest follow the whole path: data from the fake server, the file on
 * disk and its opening through a fake file platform, started from the service, the collections
 * list, the customer list or the payment screen. Amounts and dates in the helpers are fixed, so
 * each expected total can be worked out by hand. The fake platform is global and has to be removed
 * after each test.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "marco/registro.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The alias is only spaces, so the statement has to fall back to the name. The debt of 350 is the
// one the totals below start from.
Cliente clienteEstado(std::optional<qint64> id = 7) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = QStringLiteral("ANA LOPEZ");
    c.aliasCliente = QStringLiteral("  ");
    c.deudaCliente = 350;
    c.telefonoCliente = QStringLiteral("2221234567");
    return c;
}

// The day falls in March 2025, inside the period that texto asks for, and must be between 1 and 31
// to form a valid date.
VentaDocumentoResumen ventaEstado(const QString& folio, double total, double saldo, int dia) {
    VentaDocumentoResumen v;
    v.folio = folio;
    v.tipoDocumento = QStringLiteral("VENTA");
    v.total = total;
    v.saldoPendiente = saldo;
    v.fechaDocumento = QDateTime(QDate(2025, 3, dia), QTime(10, 0));
    return v;
}

// A sale id of 0 stands for a payment without a sale, and eliminado "S" for a cancelled one.
VentaAbonoHistorial abonoEstado(qint64 idVenta, double monto, const QString& eliminado = QStringLiteral("N"),
                                const QString& metodo = QStringLiteral("EFECTIVO")) {
    VentaAbonoHistorial h;
    h.folio = QStringLiteral("V-%1").arg(idVenta);
    h.abono.idVenta = idVenta;
    h.abono.montoAbono = monto;
    h.abono.metodoPago = metodo;
    h.abono.eliminado = eliminado;
    h.abono.fechaAbono = QDateTime(QDate(2025, 3, 5), QTime(9, 0));
    return h;
}

// All movements share the same date and time, so only the id can decide their order.
MovimientoCintaHistorial movimientoEstado(qint64 id, const QString& concepto, double monto) {
    MovimientoCintaHistorial m;
    m.idMovimiento = id;
    m.concepto = concepto;
    m.monto = monto;
    m.fecha = QDateTime(QDate(2025, 3, 4), QTime(8, 0));
    return m;
}

// Joins line breaks and repeated spaces into single ones, so the searches do not depend on how the
// PDF splits its lines.
QString sinEspacios(QString t) {
    return t.simplified();
}

} // namespace

class PruebaEstadoCuentaCliente : public QObject, protected MontajeCliente {
    Q_OBJECT

    PdfEstadoCuentaClienteService servicio_;

    // Generates the statement for March 2025 and returns the text of one page. A missing cinta and
    // an empty one are different cases: the first means it could not be read or does not apply,
    // the second that it has no movements.
    QString texto(QList<VentaAbonoHistorial> abonos, std::optional<EstadoCuentaCinta> cinta,
                  QList<VentaDocumentoResumen> ventas, const Cliente& cliente = clienteEstado(),
                  int pagina = 0) {
        const QByteArray pdf = esperar(
            servicio_.generarPdfBytes(abonos, cinta, cliente, ventas, QDate(2025, 3, 1), QDate(2025, 3, 31)));
        return sinEspacios(textoDePagina(pdf, pagina));
    }

private Q_SLOTS:
    void init() { montarBackend(); }
    // The file platform is static, so a fake left in place would also serve the tests that come
    // afterwards.
    void cleanup() {
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    void sinComprasNiCinta() {
        // Without cinta, the whole section and the combined debt line disappear, and the debt is
        // just the customer's 350.
        const QString t = texto({}, std::nullopt, {});
        QVERIFY(t.contains(QStringLiteral("ESTADO DE CUENTA")));
        QVERIFY(t.contains(QStringLiteral("Sin compras en el periodo.")));
        QVERIFY(t.contains(QStringLiteral("Sin abonos en el periodo.")));
        QVERIFY(t.contains(QStringLiteral("Compras periodo $0")));
        QVERIFY(t.contains(QStringLiteral("Deuda actual $350")));
        QVERIFY(!t.contains(QStringLiteral("CINTA")));
        QVERIFY(!t.contains(QStringLiteral("Deuda total actual")));
        QVERIFY(t.contains(QStringLiteral("ANA LOPEZ")));
        QVERIFY(t.contains(QStringLiteral("01/03/2025 - 31/03/2025")));
    }

    // La fecha de emisión sale del reloj del programa.
    void emitidoConElReloj() {
        // The year 2031 is far from the period, so the issue date cannot be confused with one of
        // its limits.
        instalarRelojFalso(QDateTime(QDate(2031, 7, 4), QTime(9, 30)));
        const QString t = texto({}, std::nullopt, {});
        // \W+ accepts whatever punctuation or spaces the layout leaves between the word and the
        // date.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(Emitido\W+04/07/2031)")).match(t).hasMatch(), qPrintable(t));
    }

    void cintaLegibleSinMovimientos() {
        // A cinta with a balance but no movements still prints its section, and its balance joins
        // the debt: 350 + 120 = 470.
        EstadoCuentaCinta cinta;
        cinta.saldoActual = 120;
        const QString t = texto({}, cinta, {});
        QVERIFY(t.contains(QStringLiteral("Sin movimientos de Cinta en el periodo.")));
        QVERIFY(t.contains(QStringLiteral("Cargos Cinta periodo $0")));
        QVERIFY(t.contains(QStringLiteral("Saldo Cinta actual $120")));
        QVERIFY(t.contains(QStringLiteral("Deuda total actual $470")));
    }

    // Un abono anulado sale con su marca y no suma; uno sin venta solo sale sin cinta.
    void abonosAnuladosYSinVenta() {
        // One valid payment of 100, a cancelled one of 50 and one of 30 without a sale.
        const QList<VentaAbonoHistorial> abonos{
            abonoEstado(11, 100), abonoEstado(12, 50, QStringLiteral("S")),
            abonoEstado(0, 30, QStringLiteral("N"), QStringLiteral("TRANSFER"))};
        const QString sinCinta =
            texto(abonos, std::nullopt, {ventaEstado(QStringLiteral("V-11"), 500, 400, 2)});
        QVERIFY(sinCinta.contains(QStringLiteral("ABONO (anulado)")));
        // 100 + 30: the cancelled 50 is printed but not added.
        QVERIFY(sinCinta.contains(QStringLiteral("Abonos periodo $130")));
        QVERIFY(sinCinta.contains(QStringLiteral("TRANSFER")));
        // With cinta, the payment without a sale is left out of both the rows and the total, so
        // only the 100 remains.
        const QString conCinta = texto(abonos, EstadoCuentaCinta{}, {});
        QVERIFY(!conCinta.contains(QStringLiteral("TRANSFER")));
        QVERIFY(conCinta.contains(QStringLiteral("Abonos a ventas periodo $100")));
    }

    void cintaEnOrdenYConFolio() {
        EstadoCuentaCinta cinta;
        auto facturado = movimientoEstado(3, QStringLiteral("PRIMERO"), 80);
        // A movement marked as invoiced carries its invoice number next to the concept: "120" is
        // printed as "(F-120)".
        facturado.estadoFactura = QStringLiteral("FACTURADO");
        facturado.folioFactura = QStringLiteral("120");
        // They arrive with ids 5, 3 and 9 and must come out as 3, 5 and 9. The zero movement is
        // listed too, but it adds to neither total.
        cinta.movimientos = {movimientoEstado(5, QStringLiteral("SEGUNDO"), -20), facturado,
                             movimientoEstado(9, QStringLiteral("CERO"), 0)};
        const QString t = texto({}, cinta, {});
        // The check against 0 matters: a missing text gives -1, and the comparison on the next
        // line would then pass without proving anything.
        QVERIFY(t.indexOf(QStringLiteral("PRIMERO (F-120)")) >= 0);
        QVERIFY(t.indexOf(QStringLiteral("PRIMERO")) < t.indexOf(QStringLiteral("SEGUNDO")));
        QVERIFY(t.indexOf(QStringLiteral("SEGUNDO")) < t.indexOf(QStringLiteral("CERO")));
        QVERIFY(t.contains(QStringLiteral("Cargos Cinta periodo $80")));
        // Payments arrive as negative amounts and are shown without the sign: -20 counts as 20.
        QVERIFY(t.contains(QStringLiteral("Pagos Cinta periodo $20")));
    }

    // La banda de continuación solo desde la segunda página; el nombre sin alias ni nombre.
    void bandaDesdeLaSegundaPagina() {
        // Ninety sales are enough to run past the first page. Their days cycle from 1 to 28, so
        // row 27 falls on the 28th and row 28 returns to the 1st.
        QList<VentaDocumentoResumen> ventas;
        for (int i = 0; i < 90; ++i)
            ventas << ventaEstado(QStringLiteral("V-%1").arg(100 + i), 10, 0, 1 + i % 28);
        Cliente anonimo = clienteEstado();
        // Name and alias are now both blank, which is the case where the generic customer name has
        // to appear.
        anonimo.nombreCliente = QStringLiteral(" ");
        const QString primera = texto({}, std::nullopt, ventas, anonimo, 1);
        const QString segunda = texto({}, std::nullopt, ventas, anonimo, 2);
        QVERIFY(!primera.contains(QStringLiteral(u"Estado de cuenta · PUBLICO GENERAL")));
        QVERIFY(segunda.contains(QStringLiteral(u"Estado de cuenta · PUBLICO GENERAL")));
        // The continuation page also repeats the column headings of the table.
        QVERIFY(segunda.contains(QStringLiteral("FECHA FOLIO")));
    }

    // Del servidor: ventas (solo las que cuentan), abonos y cinta; la cinta que falla no
    // impide el estado de cuenta; el archivo del mismo cliente se reemplaza.
    void delServidor() {
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        // Only the first sale should survive: its type counts even in lower case, the second is a
        // quotation and the third is a cancelled sale.
        backend_->responder(
            "GET", "/ventas", 200,
            Json::array(
                {Json{{"idVenta", 1}, {"folio", "V-1"}, {"tipoDocumento", "venta"}, {"total", 100}},
                 Json{{"idVenta", 2}, {"folio", "C-2"}, {"tipoDocumento", "COTIZACION"}, {"total", 900}},
                 Json{{"idVenta", 3},
                      {"folio", "V-3"},
                      {"tipoDocumento", "VENTA"},
                      {"estadoDocumento", "cancelada"},
                      {"total", 700}}}));
        backend_->responder("GET", "/ventas/abonos", 200, Json::array());
        // An error here is treated like having no cinta: the statement comes out without that
        // section instead of failing.
        backend_->responderTexto("GET", "/cuentas-cxc/movimientos", 500, QStringLiteral("sin cinta"));
        esperar(servicio_.generarYAbrirDelServidor(clienteEstado(), QStringLiteral("2025-03-01"),
                                                   QDate(2025, 3, 1), QDate(2025, 3, 31),
                                                   QStringLiteral("2025-03-31")));
        const auto ventas = backend_->peticiones("GET", "/ventas").first();
        QCOMPARE(ventas.parametro(QStringLiteral("idCliente")), QStringLiteral("7"));
        QCOMPARE(ventas.parametro(QStringLiteral("fechaInicio")), QStringLiteral("2025-03-01"));
        QCOMPARE(ventas.parametro(QStringLiteral("fechaFin")), QStringLiteral("2025-03-31"));
        const auto abonos = backend_->peticiones("GET", "/ventas/abonos").first();
        // Payments are requested without the filter for active ones, since the statement has its
        // own mark for cancelled payments.
        QVERIFY(!abonos.tieneParametro(QStringLiteral("soloActivos")));
        QCOMPARE(abonos.parametro(QStringLiteral("idCliente")), QStringLiteral("7"));
        QCOMPARE(archivos->abiertos.size(), 1);
        // The file name depends on the customer id, not on the period.
        QCOMPARE(QFileInfo(archivos->abiertos.first()).fileName(),
                 QStringLiteral("estado_cuenta_cliente_7.pdf"));
        QFile f(servicio_.ultimoArchivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString t = sinEspacios(textoDePagina(f.readAll()));
        // (Cerrado, como lo deja un visor que ya lo leyó: Windows no reemplaza un archivo abierto.)
        f.close();
        QVERIFY(t.contains(QStringLiteral("V-1")));
        QVERIFY(!t.contains(QStringLiteral("C-2")));
        QVERIFY(!t.contains(QStringLiteral("V-3")));
        // The debt comes from the customer passed to the service, not from the sum of the sales
        // received.
        QVERIFY(t.contains(QStringLiteral("Deuda actual $350")));
        QVERIFY(!t.contains(QStringLiteral("CINTA")));
        const QString primero = servicio_.ultimoArchivo();
        // Generating again for the same customer must end at the same path, so repeated statements
        // do not pile up.
        esperar(servicio_.generarYAbrirDelServidor(clienteEstado(), QStringLiteral("2025-03-01"),
                                                   QDate(2025, 3, 1), QDate(2025, 3, 31),
                                                   QStringLiteral("2025-03-31")));
        QCOMPARE(servicio_.ultimoArchivo(), primero);
    }

    // Sin visor de PDF el botón no se queda callado: dice dónde quedó el estado de cuenta y
    // ofrece guardarlo donde el usuario elija.
    void sinVisorDiceDondeQuedoYOfreceGuardarlo() {
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        // The fake answers that no application can open the file, and rutaAlGuardar is the place
        // it pretends the user chose for saving.
        archivos->respuesta.tipo = ResultadoAbrirArchivo::Tipo::sinAplicacion;
        archivos->rutaAlGuardar = QStringLiteral("/documentos/estado.pdf");
        PlataformaArchivos::reemplazar(archivos);
        QWidget ventana;
        ventana.resize(1280, 720);
        ventana.show();
        esperar(servicio_.generarYAbrir({}, std::nullopt, clienteEstado(), {}, QDate(2025, 3, 1),
                                        QDate(2025, 3, 31)));
        QCOMPARE(archivos->abiertos.size(), 1);
        // The notice shows the path with the separators of the system, so the expected path is
        // converted the same way; on Windows it would not match otherwise.
        QTRY_VERIFY(avisoArchivoNoAbierto().contains(QDir::toNativeSeparators(servicio_.ultimoArchivo())));
        QVERIFY(contestarAvisoArchivoNoAbierto(QStringLiteral("confirmar")));
        QTRY_COMPARE(archivos->guardados.size(), 1);
        QCOMPARE(archivos->guardados.first().nombrePropuesto, QStringLiteral("estado_cuenta_cliente_7.pdf"));
        // What is handed over for saving is the content itself, and "%PDF" is how every PDF
        // begins.
        QVERIFY(archivos->guardados.first().bytes.startsWith("%PDF"));
    }

    // El botón del deudor en la cobranza ya llega al estado de cuenta registrado.
    void desdeLaCobranzaYLaLista() {
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        // The controllers take the service from the registry, not from the test's own servicio_
        // member.
        Registro::instancia().crear<PdfEstadoCuentaClienteService>();
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        QWidget ventana;
        ventana.show();
        backend_->responder("GET", "/clientes/cxc/resumen", 200, Json::array());
        backend_->responder("GET", "/ventas", 200, Json::array());
        backend_->responder("GET", "/ventas/abonos", 200, Json::array());
        backend_->responder("GET", "/cuentas-cxc/movimientos", 200, Json{{"items", Json::array()}});
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15}, {"totalCliente", 0}});
        // Without the initial load, the requests come only from the actions the test starts.
        auto& c = Registro::instancia().poner(
            std::make_unique<CobranzaListaController>(OpcionesCobranzaLista{.cargarAlIniciar = false}));
        c.contextoDialogos = [&ventana] { return &ventana; };
        // Answers January 2025 at once in place of the period dialog, so no window has to be
        // operated.
        c.pedirPeriodo = [](QWidget*, QString) -> QCoro::Task<std::optional<RangoFechasReporte>> {
            co_return RangoFechasReporte(QDate(2025, 1, 1), QDate(2025, 1, 31));
        };
        ClienteCxcResumen fila;
        fila.idCliente = 15;
        fila.nombreCliente = QStringLiteral("TALLER NORTE");
        esperar(c.generarEstadoCuentaPdf(fila));
        QCOMPARE(archivos->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos->abiertos.first()).fileName(),
                 QStringLiteral("estado_cuenta_cliente_15.pdf"));
        QFile f(archivos->abiertos.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(sinEspacios(textoDePagina(f.readAll())).contains(QStringLiteral("ESTADO DE CUENTA")));

        // Desde la lista de clientes, el historial de pagos: archivar contesta 400 y sigue, y
        // los pagos de la cinta se leen página tras página.
        PdfHistorialCintaArchivadaService::asegurar();
        backend_->responder("POST", "^/clientes/15/cuentas-cxc/archivar", 400, Json{{"mensaje", "nada"}});
        backend_->responder("GET", "^/clientes/15/cuentas-cxc/archivados", 200,
                            Json{{"items", Json::array()}});
        // Imitates a server that pages by id. Without antesDe it starts from 1000 and returns 999
        // to 700; with 700 it returns 699 to 400; with 400 it returns the last 50, 399 to 350, and
        // hayMas becomes false. That makes 650 payments in three requests.
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [](const PeticionRecibida& p) {
            const qint64 antes = p.parametro(QStringLiteral("antesDe")).toLongLong();
            const qint64 desde = antes == 0 ? 1000 : antes;
            Json items = Json::array();
            const int n = antes == 0 || antes == 700 ? 300 : 50;
            for (int i = 1; i <= n; ++i)
                items.push_back(Json{{"idMovimiento", desde - i},
                                     {"monto", -10},
                                     {"concepto", "pago"},
                                     {"fecha", "2025-01-10T10:00:00"}});
            return RespuestaFalsa::json(200, Json{{"items", items}, {"hayMas", n == 300}});
        });
        auto& lista = Registro::instancia().poner(
            std::make_unique<ListarClientesController>(OpcionesListarClientes{.cargarAlIniciar = false}));
        lista.contextoDialogos = [&ventana] { return &ventana; };
        // Uses the same fixed period as the collections list.
        lista.pedirPeriodo = c.pedirPeriodo;
        Cliente cliente;
        cliente.idCliente = 15;
        cliente.nombreCliente = QStringLiteral("TALLER NORTE");
        // The statement generated above also asked for movements; forgetting those requests leaves
        // only the pages of the history to count.
        backend_->olvidarPeticiones();
        esperar(lista.generarHistorialPagosCintaPdf(cliente));
        const auto paginas = backend_->peticiones("GET", "/cuentas-cxc/movimientos");
        QCOMPARE(paginas.size(), 3);
        QCOMPARE(paginas.first().parametro(QStringLiteral("tipo")), QStringLiteral("PAGO"));
        // The second request continues from the smallest id of the first page, 1000 - 300 = 700.
        QCOMPARE(paginas.at(1).parametro(QStringLiteral("antesDe")), QStringLiteral("700"));
        // One file from the earlier statement and one from this history.
        QCOMPARE(archivos->abiertos.size(), 2);
        // The busy flag must go down at the end, even though the archiving step answered with an
        // error.
        QVERIFY(!lista.generandoPdf.value());
    }

    // La caja de "/cobranza/abonar": su botón de imprimir da el estado de cuenta del cliente
    // elegido con el servicio registrado.
    void desdeElBotonDeLaCaja() {
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        Registro::instancia().crear<PdfEstadoCuentaClienteService>();
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        // The summary includes customer 15, the same one passed as an argument below, so the
        // screen can start with that customer chosen.
        backend_->responder("GET", "/clientes/cxc/resumen", 200,
                            Json::array({Json{{"idCliente", 15}, {"nombreCliente", "TALLER NORTE"},
                                              {"deudaCliente", 300}, {"saldoPendienteTotal", 300}}}));
        backend_->responder("GET", "/ventas", 200, Json::array());
        backend_->responder("GET", "/ventas/abonos", 200, Json::array());
        backend_->responder("GET", "/cuentas-cxc/movimientos", 200, Json{{"items", Json::array()}});
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15}, {"totalCliente", 0}, {"grupos", Json::array()}});
        // The controller is registered before the screen is created, with the customer in its
        // arguments as if the route had brought it.
        auto& caja = Registro::instancia().poner(std::make_unique<CobranzaController>(
            OpcionesCobranza{.argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}})}));
        CobranzaAbonarPantalla pantalla;
        pantalla.resize(1280, 800);
        pantalla.show();
        // Both conditions are needed, since the button prints the statement of the chosen
        // customer.
        QVERIFY(
            hastaQue([&] { return !caja.cargando.value() && caja.clienteSeleccionado.value().has_value(); }));
        // Choosing the customer may start another load. The short pause lets it begin, so the wait
        // that follows does not pass too early between two loads.
        QTest::qWait(20);
        QVERIFY(hastaQue([&] { return !caja.cargando.value(); }));
        auto* boton = pantalla.findChild<QToolButton*>(QStringLiteral("estadoCuenta"));
        QVERIFY(boton);
        QTest::mouseClick(boton, Qt::LeftButton);
        // The click only starts the work. The statement is ready once the fake platform receives
        // the file, so that is what the test waits for.
        QVERIFY(hastaQue([&] { return archivos->abiertos.size() == 1; }));
        QCOMPARE(QFileInfo(archivos->abiertos.first()).fileName(), QStringLiteral("estado_cuenta_cliente_15.pdf"));
        QFile f(archivos->abiertos.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(sinEspacios(textoDePagina(f.readAll())).contains(QStringLiteral("ESTADO DE CUENTA")));
        // The controller is removed here, before cleanup takes down the backend it works with.
        Registro::instancia().quitar<CobranzaController>();
    }
};

NUVRA_PRUEBA(PruebaEstadoCuentaCliente)

#include "prueba_estado_cuenta_cliente.moc"
