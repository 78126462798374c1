/*
 * Checks the AI provider settings: how the JSON is read, how the providers are ordered and saved,
 * and what the screen shows. The reading tests pass raw JSON to the static functions and records.
 * The rest set the backend's answers, call abrir() to register the controller and show the screen,
 * and then act through the controller or through the widgets of a card. What was saved is checked
 * in the body of the last PUT the backend received. Answers have to be set before the step that
 * asks for them.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "modulos/ia_config/ia_config_controller.h"
#include "modulos/ia_config/ia_config_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_empresa_service.h"
#include "services/api_sistema_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The extra keys are written over the base ones, so a caller can also replace a default such as
// the empty model.
Json proveedor(const char* id, int orden, Json extra = Json::object()) {
    Json p{{"proveedor", id}, {"orden", orden}, {"activo", true}, {"modelo", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// One provider per kind of key: stored in the database, taken from the server's environment, and
// none. Gemini has no chosen model but does have a recommended one, so "pro" is the model expected
// later in the combo and in the saved body.
Json configTres(bool cifrado = true) {
    return Json{
        {"cifradoDisponible", cifrado},
        {"timeoutMs", 30000},
        {"proveedores",
         Json::array(
             {proveedor("gemini", 1,
                        {{"tieneLlave", true},
                         {"origenLlave", "bd"},
                         {"llaveEnmascarada", "AIza…9f"},
                         {"ultimoResultadoPrueba", "ok"},
                         {"fechaUltimaPrueba", "2026-12-15T20:05:00Z"},
                         {"modelosSugeridos",
                          Json::array({Json{{"id", "flash"}, {"etiqueta", "Flash"}, {"ayuda", "Rápido"}},
                                       Json{{"id", "pro"},
                                            {"etiqueta", "Pro"},
                                            {"ayuda", "Preciso"},
                                            {"cuotaAprox", "50/día"},
                                            {"recomendado", true}}})}}),
              proveedor("groq", 2,
                        {{"tieneLlave", true}, {"origenLlave", "env"}, {"llaveEnmascarada", "gsk…1"}}),
              proveedor("openai", 3)})}};
}

} // namespace

class PruebaIaConfig : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Not owned: the window takes the page as its central widget and deletes it. It is valid only
    // from abrir() until the window is reset.
    IaConfigPantalla* p_ = nullptr;

    // Looks the controller up in the registry each time, so it can only be used after abrir() or
    // after a route has registered it.
    IaConfigController& c() { return buscar<IaConfigController>(); }
    // The order of this list is the order of the controller's providers, which is what the move
    // and drag tests compare.
    QStringList ids() {
        QStringList r;
        for (const auto& p : c().proveedores.value())
            r << p->proveedor.proveedor;
        return r;
    }
    // Null while the provider has no card; the two lookups below pass that null on instead of
    // failing.
    QWidget* tarjeta(const char* id) {
        return p_->findChild<QWidget*>(QStringLiteral("ia-") + QString::fromLatin1(id));
    }
    // Searching inside one card matters because the same object names are repeated in each
    // provider's card.
    template <class T> T* en(const char* id, const char* nombre) {
        auto* t = tarjeta(id);
        return t ? t->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
    }
    // The name is compared with that of the inner editor, so the fields are walked one by one
    // instead of being searched by name.
    AppTextfieldRedondeado* campoEn(const char* id, const char* nombre) {
        auto* t = tarjeta(id);
        if (!t) return nullptr;
        for (auto* f : t->findChildren<AppTextfieldRedondeado*>())
            if (f->editor()->objectName() == QString::fromLatin1(nombre)) return f;
        return nullptr;
    }
    // The controller is registered before the page is built. The function then waits for the first
    // read to end, successful or not, and handles the pending events so the cards exist on return.
    // A test that needs another configuration must set the answer before calling it.
    void abrir() {
        Registro::instancia().perezoso<IaConfigController>(
            [] { return std::make_unique<IaConfigController>(); }, true);
        p_ = new IaConfigPantalla;
        ventana_->setCentralWidget(p_);
        hastaQue([this] { return !c().cargando.value(); });
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        // The token lives in memory, so the session needs no login request before the first read.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
        r.crear<ApiSistemaService>();
        // Default answer with encryption available; the tests without encryption and with a 403
        // replace it before opening the screen.
        backend_->responder("GET", "/sistema/ia/config", 200, configTres());
        ventana_ = abrirVentanaPrueba(420, 1400);
    }
    void cleanup() {
        // The window goes first, while the services its page works with are still reachable, and
        // the backend is dismounted last.
        ventana_.reset();
        AppBanner::cerrarActual();
        // Objects marked with deleteLater wait for an event loop to delete them. Sending those
        // events here makes them go now, instead of in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        desmontarBackend();
    }

    // Milliseconds become whole seconds, rounded to the nearest and kept between 5 and 90: 2400
    // gives 2 and rises to 5, 91000 gives 91 and drops to 90, 17400.9 gives 17 and 17500 gives 18.
    // With no value, or with a number sent as text, the result is 25.
    void segundos_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("segundos");
        QTest::newRow("sin timeoutMs") << QByteArray("{}") << 25;
        QTest::newRow("2400") << QByteArray(R"({"timeoutMs":2400})") << 5;
        QTest::newRow("91000") << QByteArray(R"({"timeoutMs":91000})") << 90;
        QTest::newRow("17400") << QByteArray(R"({"timeoutMs":17400.9})") << 17;
        QTest::newRow("17500") << QByteArray(R"({"timeoutMs":17500})") << 18;
        QTest::newRow("texto") << QByteArray(R"({"timeoutMs":"9000"})") << 25;
    }
    void segundos() {
        QFETCH(QByteArray, config);
        QFETCH(int, segundos);
        QCOMPARE(IaConfigController::segundosDe(ConfigIa::fromJson(*json::parsear(config)).timeoutMs),
                 segundos);
    }

    // A reading has to survive values of the wrong type without losing the rest of the record.
    void lecturaDeRegistros() {
        const ConfigIa c = ConfigIa::fromJson(*json::parsear(QByteArray(
            R"({"proveedores":[{"proveedor":"sin"},{"proveedor":"a","orden":98,"activo":"S"},3,
               {"proveedor":"b","orden":98.7,"activo":true,"ayudaModelo":"x"}],"ocrLocalActivo":0})")));
        // The loose 3 in the list is skipped. The provider without an order gets 99 and ends up
        // last although it was written first.
        QCOMPARE(c.proveedores.size(), 3);
        QCOMPARE(c.proveedores[0].proveedor, QStringLiteral("a"));
        QCOMPARE(c.proveedores[1].proveedor, QStringLiteral("b"));
        QCOMPARE(c.proveedores[2].orden, 99);
        // Only a real true activates a provider; the text "S" does not.
        QVERIFY(!c.proveedores[0].activo);
        QVERIFY(c.proveedores[1].activo);
        // A numeric 0 is not taken as false, so the flag stays on.
        QVERIFY(c.ocrLocalActivo);
        // The help came as text where an object is expected, so it is left empty.
        QCOMPARE(c.proveedores[1].ayudaModelo.ayuda, QString());

        const CuotaProveedorIa q = CuotaProveedorIa::fromJson(*json::parsear(QByteArray(
            R"({"metricas":[{"limite":0,"usados":3},{"limite":"10","usados":12.8,"restante":"x"},"no"]})")));
        // The text entry is dropped and the two objects stay.
        QCOMPARE(q.metricas.size(), 2);
        QVERIFY(q.tieneBarras());
        // A limit of 0 gives a fraction of 0 instead of a division by zero.
        QCOMPARE(q.metricas[0].fraccionUsada(), 0.0);
        // Here the limit came as text and is still read as 10, unlike the timeout above. With 12
        // used the ratio would be 1.2, and it is capped at 1 so the bar cannot overflow.
        QCOMPARE(q.metricas[1].fraccionUsada(), 1.0);
        QCOMPARE(q.metricas[1].restante, 0);
        // Decimals are cut off, not rounded: 12.8 is read as 12.
        QCOMPARE(q.metricas[1].usados, 12);
    }

    // The rows follow the order of preference: chosen model, default model, recommended
    // suggestion, first suggestion, nothing. Values are trimmed before they are judged, so a model
    // made of one space counts as missing and gives way to the default.
    void modeloInicial_data() {
        QTest::addColumn<QByteArray>("p");
        QTest::addColumn<QString>("modelo");
        QTest::newRow("modelo") << QByteArray(R"({"modelo":" m1 ","modeloPorDefecto":"d"})") << "m1";
        QTest::newRow("por defecto") << QByteArray(R"({"modelo":" ","modeloPorDefecto":" d "})") << "d";
        QTest::newRow("recomendado")
            << QByteArray(R"({"modelosSugeridos":[{"id":"a"},{"id":"b","recomendado":true}]})") << "b";
        QTest::newRow("primero") << QByteArray(R"({"modelosSugeridos":[{"id":"a"},{"id":"b"}]})") << "a";
        QTest::newRow("nada") << QByteArray(R"({})") << "";
    }
    void modeloInicial() {
        QFETCH(QByteArray, p);
        QFETCH(QString, modelo);
        QCOMPARE(ProveedorIaEdicion::modeloInicial(ConfigIaProveedor::fromJson(*json::parsear(p))), modelo);
    }

    void moverYGuardarConCifrado() {
        abrir();
        QCOMPARE(ids(), (QStringList{"gemini", "groq", "openai"}));
        QCOMPARE(c().timeoutSegundos.value(), 30);
        // The second argument is a gap between cards, counted before the card is taken out. Gaps 0
        // and 1 both touch the first card, so neither moves it.
        c().moverProveedor(0, 0);
        c().moverProveedor(0, 1);
        QCOMPARE(ids(), (QStringList{"gemini", "groq", "openai"}));
        // Gap 2 lies after the second card. Once gemini is taken out the gap shifts down by one,
        // so it lands at index 1.
        c().moverProveedor(0, 2);
        QCOMPARE(ids(), (QStringList{"groq", "gemini", "openai"}));
        c().moverProveedor(2, 0);
        QCOMPARE(ids(), (QStringList{"openai", "groq", "gemini"}));
        // Gap 3 is the end of a list of three, the largest value that makes sense here.
        c().moverProveedor(0, 3);
        QCOMPARE(ids(), (QStringList{"groq", "gemini", "openai"}));
        // An index outside the list has to be ignored without an access out of range.
        c().moverProveedor(5, 0);
        c().moverProveedor(-1, 0);

        // The list is a copy, but its elements are pointers, so these edits reach the controller's
        // providers.
        auto lista = c().proveedores.value();
        lista[0]->llaveCtrl.ponerTexto(QStringLiteral("  gsk-nueva  "));
        lista[1]->llaveCtrl.ponerTexto(QStringLiteral("no se manda"));
        // Asking for the key to be deleted wins over a typed key: the body must carry borrarLlave
        // and no apiKey.
        lista[1]->borrarLlave = true;
        backend_->responder("PUT", "/sistema/ia/config", 200, configTres());
        // Set before saving, because a successful save also asks for the quotas.
        backend_->responder(
            "GET", "/sistema/ia/cuota", 200,
            Json{{"proveedores", Json::array({Json{{"proveedor", "gemini"}, {"estado", "agotado"}},
                                              Json{{"proveedor", "zzz"}, {"estado", "disponible"}},
                                              Json{{"proveedor", "gemini"}, {"estado", "disponible"}}})}});
        esperar(c().guardar());
        const Json cuerpo = backend_->peticiones("PUT", "/sistema/ia/config").last().json();
        // The 30 seconds held by the controller go back to milliseconds.
        QCOMPARE(cuerpo.at("timeoutMs"), Json(30000));
        const Json& ps = cuerpo.at("proveedores");
        // The exact list of keys is compared, so a field sent by mistake also fails. The third
        // provider was not touched and sends neither apiKey nor borrarLlave.
        QCOMPARE(clavesDe(ps[0]), (QStringList{"proveedor", "modelo", "activo", "orden", "apiKey"}));
        QCOMPARE(ps[0].at("apiKey"), Json("gsk-nueva"));
        QCOMPARE(clavesDe(ps[1]), (QStringList{"proveedor", "modelo", "activo", "orden", "borrarLlave"}));
        QCOMPARE(clavesDe(ps[2]), (QStringList{"proveedor", "modelo", "activo", "orden"}));
        // The order sent is the position in the list starting at 1, not the number the server gave
        // before.
        QCOMPARE(ps[0].at("orden"), Json(1));
        QCOMPARE(ps[2].at("orden"), Json(3));
        QCOMPARE(ps[1].at("modelo"), Json("pro"));
        QCOMPARE(c().mensaje.value(), QStringLiteral("Configuración guardada"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Inteligencia artificial"));
        // Las cuotas: un duplicado posterior gana; un id desconocido no cuenta; el que falta no tiene.
        QVERIFY(hastaQue([this] { return !c().cargandoCuotas.value(); }));
        // Gemini is at index 0 again because the list was rebuilt from the server's answer, which
        // has its own order. The pointers in lista should no longer be used to look at the state.
        QCOMPARE(c().proveedores.value()[0]->cuota->estado, QStringLiteral("disponible"));
        QVERIFY(!c().proveedores.value()[1]->cuota);
    }

    // Arrastrar por el asa la primera tarjeta entre la segunda y la tercera.
    void arrastrarPorElAsa() {
        abrir();
        // The drop point is taken from the card's geometry, so the cards must already be visible
        // and laid out.
        QVERIFY(hastaQue([this] { return tarjeta("groq") && tarjeta("groq")->isVisible(); }));
        auto* asa = en<QWidget>("gemini", "asaArrastre");
        auto* columna = p_->findChild<QWidget*>(QStringLiteral("columnaProveedores"));
        const QRect segunda = tarjeta("groq")->geometry();
        // The card's geometry is in the column's coordinates and the mouse events need the
        // handle's, so the point is converted. Two pixels above the bottom of the second card is
        // in its lower half, which counts as the gap after it.
        const QPoint destino = asa->mapFrom(columna, QPoint(segunda.center().x(), segunda.bottom() - 2));
        QTest::mousePress(asa, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(asa, Qt::LeftButton, {}, destino);
        // The same result as moverProveedor(0, 2).
        QVERIFY(hastaQue([this] { return ids() == QStringList{"groq", "gemini", "openai"}; }));
        // The number on the card is refreshed as well: gemini goes from 1 to 2.
        QVERIFY(hastaQue([this] { return en<QLabel>("gemini", "posicionProveedor")->text() == u"2"; }));
    }

    void guardarSinCifradoOmiteLlaves() {
        backend_->responder("GET", "/sistema/ia/config", 200, configTres(false));
        abrir();
        QVERIFY(p_->findChild<QLabel*>(QStringLiteral("avisoSinCifrado"))->isVisible());
        // One new key and one deletion, on different providers: without encryption both kinds of
        // change have to stay out of the body.
        c().proveedores.value()[0]->llaveCtrl.ponerTexto(QStringLiteral("AIza-nueva"));
        c().proveedores.value()[2]->borrarLlave = true;
        backend_->responder("PUT", "/sistema/ia/config", 200, configTres(false));
        backend_->responder("GET", "/sistema/ia/cuota", 200, Json::object());
        esperar(c().guardar());
        const Json enviado = backend_->peticiones("PUT", "/sistema/ia/config").last().json();
        // The providers are still sent; only the two key fields are missing from each of them.
        for (const Json& p : enviado.at("proveedores")) {
            QVERIFY(!p.contains("apiKey"));
            QVERIFY(!p.contains("borrarLlave"));
        }
        QCOMPARE(c().mensaje.value(),
                 QStringLiteral("Guardado (llaves omitidas: falta CONFIG_CIFRADO_KEY en el servidor)."));
    }

    // Las tarjetas: la lista de modelos solo con sugerencias, la ayuda según lo tecleado,
    // el botón de borrar solo con llave guardada aquí, y la prueba fallida en rojo.
    void tarjetas() {
        abrir();
        QVERIFY(!p_->findChild<QLabel*>(QStringLiteral("avisoSinCifrado"))->isVisible());
        QVERIFY(en<QComboBox>("gemini", "cmbModelo"));
        QVERIFY(!en<QComboBox>("groq", "cmbModelo"));
        // The star marks the recommended model. It is also the selected one, because the provider
        // has no model of its own.
        QCOMPARE(en<QComboBox>("gemini", "cmbModelo")->itemText(1), QStringLiteral("Pro ★"));
        QCOMPARE(en<QComboBox>("gemini", "cmbModelo")->currentText(), QStringLiteral("Pro ★"));
        auto* modelo = campoEn("gemini", "txtModelo");
        // Selecting everything first makes the typed text replace the current model, so the field
        // holds exactly the id "flash".
        modelo->lineaEdicion()->selectAll();
        QTest::keyClicks(modelo->lineaEdicion(), QStringLiteral("flash"));
        QCOMPARE(en<QLabel>("gemini", "ayudaModelo")->text(), QStringLiteral("Rápido"));
        modelo->lineaEdicion()->selectAll();
        QTest::keyClick(modelo->lineaEdicion(), Qt::Key_Backspace);
        // With the field empty the help goes back to the recommended model, and so does the quota
        // hint below.
        QCOMPARE(en<QLabel>("gemini", "ayudaModelo")->text(), QStringLiteral("Preciso"));
        QCOMPARE(en<QLabel>("gemini", "pistaCuotaModelo")->text(), QStringLiteral("50/día"));
        QCOMPARE(en<QLabel>("groq", "ayudaModelo")->text(),
                 QStringLiteral("Elige un modelo del combo o escribe el ID exacto."));
        // Gemini's key is stored in the database and can be deleted from here; groq's comes from
        // the server's environment and cannot.
        QVERIFY(en<QPushButton>("gemini", "btnBorrarLlave"));
        QVERIFY(!en<QPushButton>("groq", "btnBorrarLlave"));
        QCOMPARE(en<QLabel>("openai", "lineaLlave")->text(),
                 QStringLiteral("Sin llave: este motor se salta."));
        QCOMPARE(en<QLabel>("groq", "lineaLlave")->text(),
                 QStringLiteral("Llave del .env del servidor: gsk…1"));
        // The date is sent as 20:05 UTC and shown as 2:05 p. m., that is, converted to a local
        // time six hours behind.
        QCOMPARE(en<QLabel>("gemini", "lineaPrueba")->text(),
                 QStringLiteral("Última prueba: OK (15/12 2:05 p. m.)"));

        backend_->responder("POST", "/sistema/ia/probar/gemini", 500, Json{{"mensaje", "Llave rechazada"}});
        QTest::mouseClick(en<QPushButton>("gemini", "btnProbar"), Qt::LeftButton);
        QVERIFY(hastaQue([this] { return !c().proveedores.value()[0]->probando; }));
        // The end of the probe and the repainting of the line are separate moments, so the text is
        // waited for too. The label is looked up on each try and may be missing while the card is
        // rebuilt.
        QVERIFY(hastaQue([this] {
            auto* l = en<QLabel>("gemini", "lineaPrueba");
            return l && !l->text().startsWith(u"Última prueba: ");
        }));
        QVERIFY(!en<QLabel>("gemini", "lineaPrueba")->text().isEmpty());
        // A failed probe must not spend a request on refreshing the quota.
        QCOMPARE(backend_->cuantas("POST", "/sistema/ia/cuota/gemini"), 0);
    }

    // A state that is not in the table is shown as it came, in grey, so a new one from the server
    // remains readable.
    void chipsYBarras_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QColor>("color");
        QTest::newRow("saturado") << "saturado"
                                  << "Saturado (no es la llave)" << QColor(0xEF6C00);
        QTest::newRow("desconocido") << "raro"
                                     << "raro" << QColor(0x757575);
        QTest::newRow("vacío") << ""
                               << "Sin dato" << QColor(0x757575);
        QTest::newRow("llave inválida") << "llave_invalida"
                                        << "Llave inválida" << QColor(0xC62828);
    }
    void chipsYBarras() {
        QFETCH(QString, estado);
        QFETCH(QString, texto);
        QFETCH(QColor, color);
        QCOMPARE(IaConfigPantalla::chipEstado(estado).first, texto);
        QCOMPARE(IaConfigPantalla::chipEstado(estado).second, color);
        // The colour goes by the fraction used: green at 0.6, orange at 0.7 and red at 0.9.
        QCOMPARE(IaConfigPantalla::colorBarra(0.9), QColor(0xC62828));
        QCOMPARE(IaConfigPantalla::colorBarra(0.7), QColor(0xEF6C00));
        QCOMPARE(IaConfigPantalla::colorBarra(0.6), QColor(0x2E7D32));
        QCOMPARE(IaConfigPantalla::colorBarra(0.0), QColor(0x2E7D32));
    }

    void cuotaEnLaTarjeta() {
        abrir();
        backend_->responder(
            "POST", "/sistema/ia/cuota/groq", 200,
            Json{{"proveedor", "groq"},
                 {"estado", "saturado"},
                 {"metricas",
                  Json::array(
                      {Json{{"etiqueta", "Peticiones"}, {"limite", 10}, {"usados", 9}, {"restante", 1}},
                       Json{{"etiqueta", "Tokens"}, {"limite", 10}, {"usados", 7}}})}});
        QTest::mouseClick(en<QWidget>("groq", "actualizarCuota"), Qt::LeftButton);
        QVERIFY(hastaQue([this] { return en<QLabel>("groq", "chipEstado") != nullptr; }));
        QCOMPARE(en<QLabel>("groq", "chipEstado")->text(), QStringLiteral("Saturado (no es la llave)"));
        // The text shows what is left and not what was used: with 9 of 10 used it reads 1 / 10.
        QCOMPARE(tarjeta("groq")->findChildren<QLabel*>(QStringLiteral("textoMetrica")).first()->text(),
                 QStringLiteral("Peticiones: 1 / 10 restantes"));
        // Both metrics have a limit above 0, so there is one bar for each.
        QCOMPARE(tarjeta("groq")->findChildren<QWidget*>(QStringLiteral("barraMetrica")).size(), 2);
        // The answer brings no reset time, and in that case the label is not created at all.
        QVERIFY(!en<QLabel>("groq", "reinicioCuota"));
    }

    // The read fails, yet loading must still end, or abrir() would use up its whole wait. The user
    // gets a message for this status instead of an empty screen.
    void unaLectura403NoMuestraTarjetas() {
        backend_->responder("GET", "/sistema/ia/config", 403, Json{{"mensaje", "no"}});
        abrir();
        QCOMPARE(c().mensaje.value(), QStringLiteral("Solo un administrador puede ver esta configuración."));
        QVERIFY(c().proveedores.value().isEmpty());
        QVERIFY(!p_->findChild<QWidget*>(QStringLiteral("ia-gemini")));
        QVERIFY(
            hastaQue([this] { return p_->findChild<QLabel*>(QStringLiteral("mensajeIa"))->isVisible(); }));
    }

    // La ruta abre la pantalla con los proveedores, y un cambio de empresa los vuelve a leer.
    void laRutaYElCambioDeEmpresa() {
        // A plain label takes the place of the root page, so the navigator can start there without
        // the services the real one uses. The page table is shared by the process, so the previous
        // entry is kept to be put back at the end.
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                                  AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        auto nav = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav->reemplazarTodoCon(QStringLiteral("/"));
        backend_->responder("GET", "/auth/me", 200,
                            Json{{"usuario", {{"usuario", "jefa"}, {"rol", "ADMINISTRADOR"}}}});
        // Set by hand before navigating, so the route is opened with an administrator's rights.
        buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        nav->irA(QStringLiteral("/configuracion-ia"));
        QVERIFY(hastaQue([&] { return nav->nombreActual() == u"/configuracion-ia"; }));
        QVERIFY(hastaQue([&] { return ids().size() == 3; }));
        Empresa otra;
        otra.idEmpresa = 4;
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(otra));
        // One read when the page opens and one for the change of company; a third would mean the
        // change is being handled twice.
        QCOMPARE(backend_->cuantas("GET", "/sistema/ia/config"), 2);
        // The navigator refers to the stacked widget, so it is destroyed while the window still
        // owns that widget, and before the root entry is restored.
        nav.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }
};

// The moc output is included after the class because the Q_OBJECT declaration is in this same
// .cpp.
NUVRA_PRUEBA(PruebaIaConfig)
#include "prueba_ia_config.moc"
