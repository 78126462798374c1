/*
 * Exercises the client list from its controller up to the painted row, against a fake backend that
 * records each request. Most controller tests start with abrir(), which registers a reply, creates
 * the controller and waits for its first load; that load is already recorded, so tests that count
 * later requests clear the record first. Some tests replace the navigation callbacks with lambdas
 * that note the route, so no other screen opens. The tests on initials, the meta line, row buttons
 * and painting need no request and call the row classes directly.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_barra_paginacion.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/clientes/listar_clientes/cliente_list_tile.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The alias is empty, so the client is known by its name. toStdString gives UTF-8 and keeps an
// embedded NUL, on which one of the painting rows depends.
Json clienteJson(qint64 id, const QString& nombre, const QString& telefono = {}, double deuda = 0) {
    return Json{{"idCliente", id},
                {"nombreCliente", nombre.toStdString()},
                {"aliasCliente", ""},
                {"telefonoCliente", telefono.toStdString()},
                {"deudaCliente", deuda}};
}

// The totals are independent of the items, so a test can announce 90 clients in 3 pages while
// sending a single row.
Json paginaJson(const Json& items, qint64 total, qint64 paginas) {
    return Json{{"items", items}, {"total", total}, {"totalPaginas", paginas}};
}

// Takes the object name of the label, so the same helper reads the title or the message of the
// banner; the result is empty when either is missing.
QString textoBannerClientes(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

Cliente clienteDe(const Json& j) {
    return Cliente::fromJson(j);
}

} // namespace

// The fixture owns the window, while the controllers belong to the registry, so the references
// returned by abrir() hold only until the controller is removed from it.
class PruebaListarClientes : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Los avisos se montan sobre una ventana visible.
    std::unique_ptr<QWidget> ventana_;

    // Answers an empty page by default. The reply is registered before the controller exists
    // because creating it already triggers the first load.
    ListarClientesController& abrir(const Json& respuesta = paginaJson(Json::array(), 0, 1)) {
        backend_->responder("GET", "/clientes", 200, respuesta);
        auto& c = Registro::instancia().poner(std::make_unique<ListarClientesController>());
        // Both conditions are needed: the loading flag alone could still be down before the
        // request goes out, and the count alone would be met before the reply was applied.
        hastaQue([&] { return backend_->cuantas() > 0 && !c.cargando.value(); });
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // The banner is mounted on the window, so it is closed while that window still exists; the
    // backend goes last.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void abrirPidePrimeraPaginaSinBusqueda() {
        abrir();
        // Opening asks exactly once; a second request here would mean the list loads twice on
        // start.
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
        const auto p = backend_->ultima();
        QCOMPARE(p.parametro(QStringLiteral("pagina")), QStringLiteral("1"));
        QCOMPARE(p.parametro(QStringLiteral("limite")), QStringLiteral("40"));
        QVERIFY(!p.tieneParametro(QStringLiteral("q")));
    }

    // Tres letras seguidas: una sola petición, 400 ms después de la última, en la página 1.
    void busquedaRapidaPideUnaVez() {
        auto& c = abrir(paginaJson(Json::array({clienteJson(1, "Ana")}), 90, 3));
        // Starting from page 2 makes the return to page 1 visible in the request checked below.
        c.pagina = 2;
        backend_->olvidarPeticiones();
        c.busquedaController.ponerTexto(QStringLiteral("a"));
        // The pauses are shorter than the 400 ms delay. If each letter kept its own timer, the one
        // for "a" would fire about 200 ms after the last letter, well under the limit checked
        // below.
        QTest::qWait(100);
        c.busquedaController.ponerTexto(QStringLiteral("an"));
        QTest::qWait(100);
        QElapsedTimer reloj;
        // The clock starts just before the last letter, because the delay counts from that one and
        // not from the first.
        reloj.start();
        c.busquedaController.ponerTexto(QStringLiteral("ana"));
        QVERIFY(backend_->esperarPeticiones(1));
        // Un temporizador de Qt puede adelantarse hasta un 5 %: 400 ms llegan desde 380.
        QVERIFY2(reloj.elapsed() >= 370, qPrintable(QString::number(reloj.elapsed())));
        // Gives a late second request time to show up before the count is compared.
        QTest::qWait(150);
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("ana"));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("pagina")), QStringLiteral("1"));
        // Un cambio que deja el texto igual no vuelve a buscar.
        c.busquedaController.ponerTexto(QStringLiteral("ana"));
        // Nothing is scheduled right after the call, so this can be checked without waiting for
        // the delay to pass.
        QVERIFY(!c.busquedaPendiente());
    }

    // Solo espacios: se ve el botón de limpiar, no se manda "q" y la lista vacía dice que no
    // hay clientes; con una búsqueda de verdad dice que nadie coincide.
    void busquedaDeEspaciosYTextosVacios() {
        auto& c = abrir(paginaJson(Json::array({clienteJson(1, "Ana")}), 1, 1));
        // The screen receives no arguments and shows the controller that abrir() has just
        // registered, so it has to be created after it.
        ListarClientesPantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        // The first load brought Ana; from here on each search comes back empty, which takes the
        // list from one row to the empty notice.
        backend_->responder("GET", "/clientes", 200, paginaJson(Json::array(), 0, 1));
        backend_->olvidarPeticiones();
        c.busquedaController.ponerTexto(QStringLiteral("   "));
        QVERIFY(backend_->esperarPeticiones(1));
        // A search is made, but the blanks are dropped before building the request, so it equals
        // one without a search.
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("q")));
        QVERIFY(hastaQue([&] { return !c.cargando.value() && c.clientes.value().isEmpty(); }));
        auto* vacio = pantalla.findChild<QLabel*>(QStringLiteral("vacioClientes"));
        QVERIFY(hastaQue([&] { return vacio->isVisible(); }));
        QCOMPARE(vacio->text(), QStringLiteral(u"No hay clientes guardados aún"));
        // The button depends on the text as typed, not on the trimmed one, so the user can clear
        // blanks that are otherwise hard to see.
        QVERIFY(pantalla.findChild<QToolButton*>(QStringLiteral("limpiarBusqueda"))->isVisible());

        c.busquedaController.ponerTexto(QStringLiteral("zz"));
        // The count builds up since the record was cleared: the blanks were request 1, "zz" is 2
        // and clearing will be 3.
        QVERIFY(backend_->esperarPeticiones(2));
        QVERIFY(hastaQue(
            [&] { return vacio->text() == QStringLiteral(u"Ningún cliente coincide con la búsqueda"); }));

        // Limpiar busca de inmediato sin "q" y no deja otra búsqueda programada.
        pantalla.findChild<QToolButton*>(QStringLiteral("limpiarBusqueda"))->click();
        QVERIFY(backend_->esperarPeticiones(3));
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("q")));
        // Emptying the field is also a text change. If it left its timer running, a fourth,
        // identical request would go out later.
        QVERIFY(!c.busquedaPendiente());
        QVERIFY(c.busqueda.value().isEmpty());
    }

    void tamanoDePaginaYPaginaAcotada() {
        auto& c = abrir(paginaJson(Json::array({clienteJson(1, "Ana")}), 400, 10));
        backend_->olvidarPeticiones();
        // 40 is the size in use since opening, so choosing it again must not reload.
        c.cambiarPorPagina(40);
        // A request that should not exist cannot be waited for; a short pause gives it the chance
        // to appear.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 0);
        c.pagina = 4;
        // With another page size page 4 would start at a different client, so the list goes back
        // to page 1.
        c.cambiarPorPagina(100);
        QVERIFY(backend_->esperarPeticiones(1));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("limite")), QStringLiteral("100"));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("pagina")), QStringLiteral("1"));
        // Waits for this load to finish before the reply is changed, so that the two loads do not
        // overlap.
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));

        // En la página 5, una respuesta de 3 páginas deja la 3 sin otra petición.
        backend_->responder("GET", "/clientes", 200,
                            paginaJson(Json::array({clienteJson(1, "Ana")}), 125, 3));
        c.pagina = 5;
        backend_->olvidarPeticiones();
        esperar(c.listarClientes());
        // The 3 comes from the totalPaginas of the reply. Dividing 125 clients by the current size
        // of 100 would give 2.
        QCOMPARE(c.pagina.value(), 3);
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 1);
        // Page 3 is now the last one, so moving forward does nothing, not even a request for the
        // same page.
        c.paginaSiguiente();
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(AppBarraPaginacion::textoCentral(c.pagina.value(), int(c.totalPaginas.value()),
                                                  QStringLiteral("%1 cli.").arg(c.total.value())),
                 QStringLiteral(u"3/3 · 125 cli."));
    }

    // La respuesta de una petición ya superada llega al final y no pisa la más nueva.
    void respuestaViejaNoPisa() {
        auto& c = abrir();
        // The reply is computed per request: a search for "vieja" takes 300 ms longer, so it
        // arrives after the newer one although it was sent first.
        backend_->responderCon("GET", "/clientes", [](const PeticionRecibida& p) {
            const bool vieja = p.parametro(QStringLiteral("q")) == u"vieja";
            auto r = RespuestaFalsa::json(
                200, paginaJson(Json::array({clienteJson(vieja ? 1 : 2, vieja ? "Vieja" : "Nueva")}), 1, 1));
            return vieja ? r.conRetraso(300) : r;
        });
        c.busqueda = QStringLiteral("vieja");
        auto primera = c.listarClientes();
        // The load made by abrir() counts as the first, so the second is the slow search. Waiting
        // for it ensures that it left with the old text before the text changes.
        QVERIFY(backend_->esperarPeticiones(2));
        c.busqueda = QStringLiteral("nueva");
        esperar(c.listarClientes());
        // The old reply has to have arrived before the rows are compared; otherwise the test would
        // pass without trying the overlap.
        esperar(std::move(primera));
        QCOMPARE(c.clientes.value().size(), 1);
        QCOMPARE(c.clientes.value().first().nombreCliente, QStringLiteral("Nueva"));
        // The late reply must not leave the loading flag up either.
        QVERIFY(!c.cargando.value());
    }

    void fallaMuestraCuerpoYConservaFilas() {
        auto& c = abrir(paginaJson(Json::array({clienteJson(1, "Ana")}), 1, 1));
        // Replaces the good reply of the opening, so only the reload fails and Ana is already on
        // the list.
        backend_->responderTexto("GET", "/clientes", 500, QStringLiteral("servidor caído"));
        esperar(c.listarClientes());
        QCOMPARE(textoBannerClientes("tituloBanner"), QStringLiteral("Error"));
        // The message is the body sent by the server, while the title is generic. The single row
        // that was there remains, so an error does not empty the screen.
        QCOMPARE(textoBannerClientes("mensajeBanner"), QStringLiteral(u"servidor caído"));
        QCOMPARE(c.clientes.value().size(), 1);
    }

    // Editar relee el cliente, abre el formulario con él y recarga al volver.
    void editarRecargaAlVolver() {
        auto& c = abrir(paginaJson(Json::array({clienteJson(7, "Ana")}), 1, 1));
        // The fresh name differs from the one in the list, which shows whether the form receives
        // the reread client or the old row.
        backend_->responder("GET", "/clientes/7", 200, clienteJson(7, "Ana Fresca"));
        QString ruta;
        QVariant argumento;
        // Stands in for opening the form: it notes the route and its argument and finishes at
        // once, as if the user had come back.
        c.abrirRutaYEsperar = [&](QString r, QVariant a) -> QCoro::Task<> {
            ruta = r;
            argumento = a;
            co_return;
        };
        backend_->olvidarPeticiones();
        esperar(c.irAActualizarClienteView(c.clientes.value().first()));
        QCOMPARE(ruta, QStringLiteral("/actualizar-cliente"));
        QCOMPARE(argumento.value<Cliente>().nombreCliente, QStringLiteral("Ana Fresca"));
        // One load of the list after the form; the rereading went to /clientes/7 and is not
        // counted here.
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);

        backend_->responderTexto("GET", "/clientes/8", 404, QString());
        Cliente otro = clienteDe(clienteJson(8, "Beto"));
        // Cleared so that the route of the first edit cannot hide that this one opens nothing.
        // With the 404 there is no fresh client, and the form must not open with the old data.
        ruta.clear();
        esperar(c.irAActualizarClienteView(otro));
        QVERIFY(ruta.isEmpty());
        QCOMPARE(textoBannerClientes("tituloBanner"), QStringLiteral("Error"));

        // "Nuevo cliente" espera el alta y recarga.
        backend_->olvidarPeticiones();
        // The same callback serves here, so the form again closes at once and the list is reloaded
        // exactly once.
        esperar(c.irAAgregarCliente());
        QCOMPARE(ruta, QStringLiteral("/agregar-cliente"));
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
    }

    void cobranzaYExpedienteSinId() {
        auto& c = abrir();
        QString ruta;
        c.abrirRuta = [&](QString r, QVariant) { ruta = r; };
        // A default client has no id. The file cannot be opened, and a notice takes the place of
        // the navigation.
        Cliente sinId;
        c.irAExpedienteCrm(sinId);
        QCOMPARE(textoBannerClientes("mensajeBanner"), QStringLiteral("Cliente sin id"));
        Cliente sinDeuda = clienteDe(clienteJson(3, "Ana"));
        c.irACobranzaAbonos(sinDeuda);
        QCOMPARE(textoBannerClientes("mensajeBanner"), QStringLiteral("Este cliente no tiene deuda"));
        // Checked after both refusals: neither the client without id nor the one with zero debt
        // changed the route.
        QVERIFY(ruta.isEmpty());
        c.irACobranzaAbonos(clienteDe(clienteJson(3, "Ana", {}, 50)));
        QCOMPARE(ruta, QStringLiteral("/cobranza/abonar"));
        // The same client without debt does open the file: that route asks for an id, not for a
        // balance.
        c.irAExpedienteCrm(sinDeuda);
        QCOMPARE(ruta, QStringLiteral("/crm-expediente"));
    }

    // Un cambio de empresa con la lista abierta la recarga con la misma página, tamaño y búsqueda.
    void cambioDeEmpresaRecargaIgual() {
        // The company context is created last, after the settings, capabilities and company
        // services, and before the list, which has to be reloaded when the company changes.
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        auto& c = abrir(paginaJson(Json::array({clienteJson(1, "Ana")}), 300, 5));
        // Page, size and search are set to values other than those of the opening, so a reload
        // that started from scratch would show in the request.
        c.porPagina = 60;
        c.pagina = 2;
        c.busqueda = QStringLiteral("ana");
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        // The reload is part of the change: once this wait ends the list request has been recorded
        // and can be compared without polling.
        esperar(ctx.cambiarEmpresa(e));
        const auto pedidas = backend_->peticiones("GET", "/clientes");
        QCOMPARE(pedidas.size(), 1);
        QCOMPARE(pedidas.first().parametro(QStringLiteral("pagina")), QStringLiteral("2"));
        QCOMPARE(pedidas.first().parametro(QStringLiteral("limite")), QStringLiteral("60"));
        QCOMPARE(pedidas.first().parametro(QStringLiteral("q")), QStringLiteral("ana"));
        // The header carries the new company, so the reload goes out after the change and not
        // before it.
        QCOMPARE(pedidas.first().cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("5"));
        // Cerrada la pantalla, el paso se quita.
        r.quitar<ListarClientesController>(QString(), true);
        backend_->olvidarPeticiones();
        // Another id, so that this is a real change and not a repeat of company 5.
        e.idEmpresa = 6;
        esperar(ctx.cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 0);
    }

    // A single word gives its first two letters, or one if it has no more. With several words the
    // first two count, not the last: "casa del sol" is CD and not CS.
    void iniciales_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("una palabra") << QStringLiteral("ana") << QStringLiteral("AN");
        QTest::newRow("una letra") << QStringLiteral("x") << QStringLiteral("X");
        QTest::newRow("en blanco") << QStringLiteral("   ") << QStringLiteral("?");
        QTest::newRow("tres palabras") << QStringLiteral("casa del sol") << QStringLiteral("CD");
        // Leading blanks, double spaces and tabs create no empty words, so the letters come from
        // "juan" and "pérez".
        QTest::newRow("acentos y blancos")
            << QStringLiteral(u"  juan \t pérez lópez") << QStringLiteral("JP");
    }
    void iniciales() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(ClienteListTile::iniciales(texto), esperado);
    }

    // An alias made of blanks counts as missing and the name takes its place; with both blank
    // there is no letter to take and "?" remains.
    void inicialesDelNombreConAliasEnBlanco() {
        Cliente c;
        c.aliasCliente = QStringLiteral("   ");
        c.nombreCliente = QStringLiteral("  ");
        QCOMPARE(ClienteListTile::iniciales(ListarClienteItem::fromCliente(c).nombreParaIdentificar()),
                 QStringLiteral("?"));
        c.nombreCliente = QStringLiteral("Ferretería Sol");
        QCOMPARE(ClienteListTile::iniciales(ListarClienteItem::fromCliente(c).nombreParaIdentificar()),
                 QStringLiteral("FS"));
    }

    // Un nombre que llega con U+202E (o con un NUL) se pinta en el orden en que está guardado, no
    // al revés ni sin el carácter: el renglón se ve como el del texto visible.
    void nombreDeFueraSeVeEnSuOrdenGuardado_data() {
        // Each row pairs the stored name with a plain text that should look the same when painted.
        // The NUL is expected as its visible symbol, so the text after it is not cut off.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("visible");
        QTest::newRow("U+202E") << QStringLiteral(u"Ana ‮odlanod") << QStringLiteral("Ana odlanod");
        QTest::newRow("NUL") << QString(QStringLiteral("Cafe") + QChar(u'\0') + QStringLiteral("Oculto"))
                             << QStringLiteral(u"Cafe␀Oculto");
    }
    void nombreDeFueraSeVeEnSuOrdenGuardado() {
        QFETCH(QString, nombre);
        QFETCH(QString, visible);
        ModeloClientesLista modelo;
        // Both entries share id and phone, so a difference in the images can come only from the
        // name.
        modelo.reemplazar({ListarClienteItem::fromCliente(clienteDe(clienteJson(7, nombre, "2221234567"))),
                           ListarClienteItem::fromCliente(clienteDe(clienteJson(7, visible, "2221234567")))});
        DelegadoClienteListTile delegado({});
        const auto renglon = [&](int fila) {
            QImage imagen(600, DelegadoClienteListTile::kAltoFila, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels. Without the fill, two equal rows could differ
            // wherever the delegate does not paint.
            imagen.fill(Qt::white);
            QPainter p(&imagen);
            QStyleOptionViewItem opcion;
            opcion.rect = imagen.rect();
            // The delegate is called directly, without a view, so neither selection, focus nor
            // scrolling affects the comparison.
            delegado.paint(&p, opcion, modelo.index(fila, 0));
            return imagen;
        };
        // Compares whole images pixel by pixel: a reversed order, a cut name or a different glyph
        // is enough to fail.
        QCOMPARE(renglon(0), renglon(1));
    }

    void metaLinea() {
        Cliente c;
        c.idCliente = 125;
        c.aliasCliente = QStringLiteral("Comercial");
        c.nombreFacturacion = QStringLiteral("COMERCIAL DEL SUR");
        // A phone of blanks leaves no piece in the line, nor a loose separator: after the id come
        // the billing name and the notes.
        c.telefonoCliente = QStringLiteral("  ");
        c.notasActivasCliente = 3;
        QCOMPARE(ClienteListTile::metaLinea(c), QStringLiteral(u"#125 · COMERCIAL DEL SUR · 3 notas"));
        Cliente sinId;
        // Here the phone does count, without its outer blanks, the missing id is shown as a dash,
        // and a single note uses the singular.
        sinId.telefonoCliente = QStringLiteral(" 222 ");
        sinId.notasActivasCliente = 1;
        QCOMPARE(ClienteListTile::metaLinea(sinId), QStringLiteral(u"#— · 222 · 1 nota"));
    }

    void botonesDeFila_data() {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<double>("deuda");
        QTest::addColumn<QStringList>("etiquetas");
        const QStringList base{QStringLiteral("Expediente"), QStringLiteral("Actualizar")};
        // "N/A" is a text but not a number to dial, so it brings neither the call nor the WhatsApp
        // button.
        QTest::newRow("N/A sin deuda") << QStringLiteral("N/A") << 0.0 << base;
        QTest::newRow("teléfono con formato")
            << QStringLiteral("(222) 123-45-67") << 0.0
            << (QStringList{QStringLiteral("Llamar"), QStringLiteral("WhatsApp")} + base);
        // A debt adds the collection button ahead of the two base ones. The phone is empty, so the
        // difference comes from the balance alone.
        QTest::newRow("con deuda") << QString() << 10.0
                                   << (QStringList{QStringLiteral("Abonos / cobranza")} + base);
    }
    void botonesDeFila() {
        QFETCH(QString, telefono);
        QFETCH(double, deuda);
        QFETCH(QStringList, etiquetas);
        Cliente c;
        c.idCliente = 1;
        c.telefonoCliente = telefono;
        c.deudaCliente = deuda;
        AccionesClienteListTile a;
        auto nada = [](const Cliente&) {};
        // The five actions share a function that does nothing: the test looks at which buttons are
        // offered and in what order, not at what they do.
        a.editar = a.whatsapp = a.llamar = a.expediente = a.cobranza = nada;
        QStringList vistas;
        for (auto accion : ClienteListTile::accionesDeFila(ListarClienteItem::fromCliente(c), a))
            vistas << ClienteListTile::etiqueta(accion);
        QCOMPARE(vistas, etiquetas);
    }

    // Desde la pantalla: el botón de editar de un renglón y un toque fuera de los botones.
    void tocarRenglon() {
        Json filas = Json::array({clienteJson(7, "Ana", "2221234567")});
        auto& c = abrir(paginaJson(filas, 1, 1));
        QString ruta;
        c.abrirRuta = [&](QString r, QVariant) { ruta = r; };
        ListarClientesPantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        auto* lista = pantalla.findChild<QListView*>(QStringLiteral("listaClientes"));
        // The click needs the geometry of a row already laid out, so the test waits until the list
        // is visible and has its row.
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 1; }));
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        // The point is 60 pixels from the left and 20 from the top, over the row's content and
        // away from the buttons, which is the touch that opens the client's file.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.topLeft() + QPoint(60, 20));
        QCOMPARE(ruta, QStringLiteral("/crm-expediente"));
        // El último botón es "Actualizar": relee el cliente.
        backend_->responder("GET", "/clientes/7", 200, clienteJson(7, "Ana"));
        QString abierta;
        c.abrirRutaYEsperar = [&](QString r, QVariant) -> QCoro::Task<> {
            abierta = r;
            co_return;
        };
        // The delegate paints its buttons, so there is no widget to look for; the place comes from
        // its own geometry. The index starts at 0, so 5 of 6 is the last button.
        const QRect editar = DelegadoClienteListTile::rectBoton(fila, 5, 6);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, editar.center());
        // Editing first rereads the client from the backend, so the route arrives later and has to
        // be waited for, unlike the click on the row.
        QVERIFY(hastaQue([&] { return abierta == u"/actualizar-cliente"; }));
    }
};

// As with any Q_OBJECT class declared in a .cpp, the .moc goes after the class definition, because
// its code needs the full type.
NUVRA_PRUEBA(PruebaListarClientes)

#include "prueba_listar_clientes.moc"
