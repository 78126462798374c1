#include "apoyo/avisos_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo/rastros_secretos.h"
#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/whatsapp/lib/config/almacen_config_whatsapp_local.h"
#include "modulos/whatsapp/lib/screens/campo_api_key_enmascarado.h"
#include "modulos/whatsapp/lib/screens/whatsapp_configuracion_pantalla.h"
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"
#include "modulos/whatsapp_host/whatsapp_configuracion_host_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_whatsapp_service.h"
#include "services/capacidades_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kLlave12 = QStringLiteral("ABCDEFGH1234");

QString mensajeDeDialogo(DialogoKit* d) {
    auto* l = d ? d->findChild<QLabel*>(QStringLiteral("mensaje")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace

class PruebaConfiguracionWhatsappPantalla : public QObject, protected MontajeVentas {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<BackendFalso> pasarela_;
    WhatsappConfiguracionPantalla* p_ = nullptr;
    int salidas_ = 0;

    Json configServidor(const QString& endpoint, const QString& usuario = QStringLiteral("negocio")) {
        return Json{{"config",
                     {{"endPoint", endpoint.toStdString()},
                      {"apiKey", kLlave12.toStdString()},
                      {"username", usuario.toStdString()}}},
                    {"destinatarios", {{{"telefono", "5511112222"}}, {{"telefono", "5533334444"}}}}};
    }

    void abrir() {
        p_ = new WhatsappConfiguracionPantalla(crearWhatsappRepositorioHost(), [this] { ++salidas_; });
        ventana_->setCentralWidget(p_);
        hastaQue([this] { return !p_->cargando(); });
    }
    AppTextfieldRedondeado* campo(const char* nombre) {
        for (auto* f : p_->findChildren<AppTextfieldRedondeado*>())
            if (f->editor()->objectName() == QString::fromLatin1(nombre)) return f;
        return nullptr;
    }
    void ponerDestinatarios(const QString& t) { campo("txtDestinatarios")->areaEdicion()->setPlainText(t); }
    // El diálogo que abre `boton`, su texto, y lo cierra con "Aceptar".
    QString pulsarYLeer(const char* boton, const char* dialogo) {
        QTest::mouseClick(p_->findChild<QPushButton*>(QString::fromLatin1(boton)), Qt::LeftButton);
        DialogoKit* d = nullptr;
        if (!hastaQue(
                [&] { return (d = DialogoKit::tope()) && d->objectName() == QString::fromLatin1(dialogo); },
                8000))
            return QStringLiteral("<sin diálogo>");
        const QString t = mensajeDeDialogo(d);
        QPointer<DialogoKit> cerrado(d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("aceptar")), Qt::LeftButton);
        hastaQue([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return cerrado.isNull();
        });
        return t;
    }

private Q_SLOTS:
    void init() {
        montarVentas();
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiWhatsappService>();
        pasarela_ = std::make_unique<BackendFalso>();
        qputenv("NUVRA_WHATSAPP_PASARELA", "https://pasarela.despliegue.mx/");
        backend_->responder("GET", "/whatsapp/config", 200, configServidor(pasarela_->url("/enviar")));
        backend_->responder("PUT", "/whatsapp/config", 200, Json::object());
        ventana_ = abrirVentanaPrueba(420, 900);
        salidas_ = 0;
    }
    void cleanup() {
        borrarDialogosPrueba();
        ventana_.reset();
        AppBanner::cerrarActual();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("NUVRA_WHATSAPP_PASARELA");
        pasarela_.reset();
        desmontarVentas();
    }

    void mascara_data() {
        QTest::addColumn<QString>("llave");
        QTest::addColumn<QString>("vista");
        QTest::newRow("vacía") << QString() << QString();
        QTest::newRow("cuatro") << QStringLiteral("abcd") << QStringLiteral("abcd");
        QTest::newRow("diez") << QStringLiteral("abcdefghij") << QStringLiteral("******ghij");
    }
    void mascara() {
        QFETCH(QString, llave);
        QFETCH(QString, vista);
        QCOMPARE(CampoApiKeyEnmascarado::mascara(llave), vista);
    }

    // Lo que el usuario hace en la máscara se traduce a la llave de verdad.
    void campoEnmascarado() {
        QStringList avisos;
        CampoApiKeyEnmascarado c(
            kLlave12, [&avisos](const QString& k) { avisos << k; }, QStringLiteral("API Key"));
        ventana_->setCentralWidget(&c);
        QLineEdit* l = c.linea();
        QCOMPARE(l->text(), QStringLiteral("********1234"));
        l->setFocus();
        l->end(false);
        QTest::keyClicks(l, QStringLiteral("Z"));
        QCOMPARE(c.valor(), kLlave12 + QLatin1Char('Z'));
        QCOMPARE(l->text(), QStringLiteral("*********234Z"));
        QCOMPARE(l->cursorPosition(), 13);
        l->setCursorPosition(3);
        QTest::keyClick(l, Qt::Key_Backspace);
        QCOMPARE(c.valor(), kLlave12);
        // Mismo largo pero otro texto: vuelve la máscara y no avisa.
        const int antes = int(avisos.size());
        l->setSelection(0, 1);
        QTest::keyClicks(l, QStringLiteral("x"));
        QCOMPARE(l->text(), QStringLiteral("********1234"));
        QCOMPARE(avisos.size(), antes);
        l->selectAll();
        l->insert(QStringLiteral("  llave-pegada  "));
        QCOMPARE(c.valor(), QStringLiteral("llave-pegada"));
        QCOMPARE(avisos.last(), QStringLiteral("llave-pegada"));
        l->selectAll();
        QTest::keyClick(l, Qt::Key_Delete);
        QCOMPARE(c.valor(), QString());
        ventana_->takeCentralWidget();
    }

    // Se guarda solo el número de 10 dígitos, sin aviso; con el usuario vacío también se guarda.
    void guardarDescartaLineasCortas() {
        abrir();
        campo("txtUsername")->setTexto(QString());
        QCOMPARE(campo("txtEndpoint")->texto(), pasarela_->url("/enviar"));
        QCOMPARE(campo("campoApiKey")->texto(), QStringLiteral("********1234"));
        QCOMPARE(campo("txtDestinatarios")->texto(), QStringLiteral("5511112222\n5533334444"));
        ponerDestinatarios(QStringLiteral("123456789\n 5512345678 \n"));
        QCOMPARE(pulsarYLeer("btnGuardarWhatsapp", "mensajeInfoWhatsapp"),
                 QStringLiteral("Información guardada con éxito."));
        QVERIFY(hastaQue([this] { return salidas_ == 1; }));
        const Json cuerpo = backend_->peticiones("PUT", "/whatsapp/config").last().json();
        QCOMPARE(cuerpo.at("numerosTelefonicos"), Json::array({"5512345678"}));
        QCOMPARE(cuerpo.at("apiKey"), Json(kLlave12.toStdString()));
        QCOMPARE(cuerpo.at("username"), Json(""));
        QCOMPARE(cuerpo.at("plantilla3Parametros"), Json("aviso_3_parametros"));
    }

    void sinNumerosValidos() {
        abrir();
        ponerDestinatarios(QStringLiteral("5512345678901\n5512345678902"));
        QCOMPARE(pulsarYLeer("btnGuardarWhatsapp", "mensajeErrorWhatsapp"),
                 QStringLiteral(
                     "No se encontraron números válidos. Cada línea debe tener entre 10 y 12 dígitos."));
        QCOMPARE(pulsarYLeer("btnProbarEnvio", "mensajeErrorWhatsapp"),
                 QStringLiteral("No se encontraron números válidos (10 a 12 dígitos por línea)."));
        QCOMPARE(backend_->cuantas("PUT", "/whatsapp/config"), 0);
        QCOMPARE(pasarela_->cuantas(), 0);
        // Los campos se revisan en su orden.
        campo("txtEndpoint")->setTexto(QStringLiteral("  "));
        QCOMPARE(pulsarYLeer("btnGuardarWhatsapp", "mensajeErrorWhatsapp"),
                 QStringLiteral("Ingrese la URL del endpoint."));
        QVERIFY(!p_->guardando());
    }

    // Sin ajustes en el servidor solo se pone la dirección del despliegue; sin servidor, la copia local.
    void cargaSinAjustesYSinServidor() {
        ConfigWhatsapp local;
        local.endPoint = QStringLiteral("https://local.gw/enviar");
        local.apiKey = QStringLiteral("llave-local-77");
        local.username = QStringLiteral("local");
        local.numerosTelefonicos = {QStringLiteral("5599998888")};
        esperar(AlmacenConfigWhatsappLocal().guardar(local));
        backend_->responder("GET", "/whatsapp/config", 200, Json::object());
        abrir();
        QCOMPARE(campo("txtEndpoint")->texto(),
                 QStringLiteral("https://pasarela.despliegue.mx/v1/api/messages/sendTemplate2"));
        QCOMPARE(campo("txtUsername")->texto(), QString());
        QCOMPARE(campo("campoApiKey")->texto(), QString());

        backend_->responder("GET", "/whatsapp/config", 500, Json::object());
        abrir();
        QCOMPARE(campo("txtEndpoint")->texto(), QStringLiteral("https://local.gw/enviar"));
        QCOMPARE(campo("txtUsername")->texto(), QStringLiteral("local"));
        QCOMPARE(campo("campoApiKey")->texto(), QStringLiteral("**********l-77"));
    }

    void guardadoFallidoYPrueba() {
        abrir();
        backend_->responder("PUT", "/whatsapp/config", 500, Json::object());
        QCOMPARE(pulsarYLeer("btnGuardarWhatsapp", "mensajeErrorWhatsapp"),
                 QStringLiteral("No se pudo guardar en la base de datos. Se guardó respaldo local."));
        QCOMPARE(salidas_, 0);

        pasarela_->responder("POST", "/enviar", 200, Json{{"messages", {{{"id", "1"}}}}});
        QCOMPARE(pulsarYLeer("btnProbarEnvio", "mensajeInfoWhatsapp"),
                 QStringLiteral("Prueba de envío correcta."));
        QCOMPARE(pasarela_->cuantas(), 1);
        QCOMPARE(pasarela_->ultima().cabecera(QStringLiteral("X-API-Key")), kLlave12);
        pasarela_->responder("POST", "/enviar", 500, QByteArray());
        const QString fallo = pulsarYLeer("btnProbarEnvio", "mensajeErrorWhatsapp");
        QVERIFY2(!fallo.isEmpty() && fallo != u"<sin diálogo>", qPrintable(fallo));

        // La llave no quedó en la consola, las preferencias, la cola ni la caché.
        QCOMPARE(dondeQuedoSecreto(kLlave12), QString());
    }

    // Una pasarela que repite la llave en su error: el mensaje la lleva tapada.
    void elEcoDeLaLlaveSaleTapado() {
        abrir();
        pasarela_->responderCon("POST", "/enviar", [](const PeticionRecibida& p) {
            return RespuestaFalsa::texto(401, QStringLiteral("X-API-Key invalida: ") + p.cabecera(QStringLiteral("X-API-Key")));
        });
        const QString fallo = pulsarYLeer("btnProbarEnvio", "mensajeErrorWhatsapp");
        QVERIFY2(fallo.contains(QStringLiteral(u"X-API-Key invalida: ••••")), qPrintable(fallo));
        QVERIFY(!fallo.contains(kLlave12));
        QCOMPARE(dondeQuedoSecreto(kLlave12), QString());
    }

    // Cerrar la pantalla a media carga no deja nada esperando sobre ella.
    void cerrarAMediaCarga() {
        backend_->retrasar("GET", "/whatsapp/config", 200);
        p_ = new WhatsappConfiguracionPantalla(crearWhatsappRepositorioHost(), [this] { ++salidas_; });
        ventana_->setCentralWidget(p_);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/whatsapp/config") > 0; }));
        delete ventana_->takeCentralWidget();
        p_ = nullptr;
        QTest::qWait(400);
        QCOMPARE(salidas_, 0);
    }

    // La tarjeta "WhatsApp" del inicio abre la pantalla.
    void laTarjetaDelInicioLaAbre() {
        AppPages::Adjunto previo = AppPages::reemplazarAdjunto(
            QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        auto nav = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav->reemplazarTodoCon(QStringLiteral("/"));
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.whatsapp")};
        const AppCapacidades caps(d);
        buscar<CapacidadesService>().capacidades = caps;
        bool hay = false;
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"WhatsApp") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        QVERIFY(hay);
        QVERIFY(hastaQue([&] { return nav->nombreActual() == u"/configuracion-whatsapp"; }));
        QVERIFY(qobject_cast<WhatsappConfiguracionHostPantalla*>(nav->tope()->pantalla.data()));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/whatsapp/config") > 0; }));
        auto* interna = nav->tope()->pantalla->findChild<WhatsappConfiguracionPantalla*>();
        QVERIFY(interna);
        QVERIFY(hastaQue([&] { return !interna->cargando(); }));
        nav.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }
};

NUVRA_PRUEBA(PruebaConfiguracionWhatsappPantalla)
#include "prueba_configuracion_whatsapp_pantalla.moc"
