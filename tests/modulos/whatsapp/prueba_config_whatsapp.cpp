#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "modulos/whatsapp/lib/config/almacen_config_whatsapp_local.h"
#include "modulos/whatsapp/lib/services/servicio_config_whatsapp.h"
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"
#include "services/api_empresa_service.h"
#include "core/settings/app_settings_service.h"
#include "services/api_whatsapp_service.h"
#include "services/empresa_contexto_service.h"

#include <QTest>
#include <limits>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Un puerto que anota las acciones y las acepta.
class PuertoWhatsappAnotador : public PuertoDatosWhatsapp {
public:
    QList<QPair<QString, ParametrosSpWhatsapp>> acciones;
    QCoro::Task<ResultadoAccionWhatsapp> ejecutarAccionSp(QString nombre, ParametrosSpWhatsapp p) override {
        acciones.push_back({nombre, p});
        co_return ResultadoAccionWhatsapp{true};
    }
    QCoro::Task<QList<Json>> consultarProcedimiento(QString, ParametrosSpWhatsapp) override { co_return {}; }
    QCoro::Task<std::optional<Json>> consultarPrimeraFila(QString, ParametrosSpWhatsapp) override {
        co_return std::nullopt;
    }
};

ConfigWhatsapp configCompletaWhatsapp() {
    ConfigWhatsapp c;
    c.endPoint = QStringLiteral("https://pasarela.example/mensajes");
    c.apiKey = QStringLiteral("llave-local-91c2");
    c.username = QStringLiteral("negocio");
    c.numerosTelefonicos = {QStringLiteral("5511112222"), QStringLiteral("   "), QStringLiteral("5533334444")};
    return c;
}

} // namespace

class PruebaConfigWhatsapp : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    void activarEmpresa(qint64 id) {
        prefs_->ponerEntero(EmpresaContextoService::claveIdActiva, id);
        servicio<AppSettingsService>();
        servicio<ApiEmpresaService>();
        auto& e = Registro::instancia().crear<EmpresaContextoService>();
        e.idEmpresaActiva = id;
    }

    void verificarLlaveFueraDePreferencias(const QString& llave) {
        for (const QString& k : prefs_->claves())
            QVERIFY2(!prefs_->leer(k).value_or(QVariant()).toString().contains(llave), qPrintable(k));
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        servicio<ApiWhatsappService>();
    }
    void cleanup() { desmontarBackend(); }

    void lecturaDelMapa() {
        ConfigWhatsapp c = ConfigWhatsapp::desdeMapa(
            Json{{"EndPoint", "https://gw"}, {"plantilla3Parametros", ""}, {"username", nullptr}}, {});
        QCOMPARE(c.endPoint, QStringLiteral("https://gw"));
        QCOMPARE(c.plantilla3Parametros, QStringLiteral("aviso_3_parametros"));
        QCOMPARE(c.plantillaCorteDia, QStringLiteral("corte_dia_otrosingresos"));
        QCOMPARE(c.username, QString());
        QVERIFY(!c.esValida());
        // La clave exacta gana a una anterior que solo coincide sin mayúsculas.
        c = ConfigWhatsapp::desdeMapa(Json{{"endpoint", "a"}, {"endPoint", "b"}}, {});
        QCOMPARE(c.endPoint, QStringLiteral("b"));
    }

    void enteroDeFila_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("entero") << "7" << qint64(7);
        QTest::newRow("negativo") << "-3" << qint64(-3);
        QTest::newRow("mayor-que-64") << "18446744073709551615" << std::numeric_limits<qint64>::max();
        QTest::newRow("texto") << "\" 12 \"" << qint64(12);
        QTest::newRow("no-numero") << "\"x\"" << qint64(0);
        QTest::newRow("nulo") << "null" << qint64(0);
    }
    void enteroDeFila() {
        QFETCH(QString, valor);
        QFETCH(qint64, esperado);
        const Json v = Json::parse(valor.toStdString());
        QCOMPARE(WhatsappRepositorio::enteroDeFila(&v), esperado);
    }

    void guardarMandaUnPutPorPaso() {
        backend_->responder("PUT", "/whatsapp/config", 200, Json::object());
        WhatsappRepositorio repo = crearWhatsappRepositorioHost();
        QVERIFY(esperar(repo.guardarConfiguracion(configCompletaWhatsapp())).exito);
        const auto puts = backend_->peticiones("PUT", "/whatsapp/config");
        QCOMPARE(puts.size(), 3);
        QCOMPARE(puts[0].json().at("numerosTelefonicos"), Json::array());
        QCOMPARE(puts[1].json().at("numerosTelefonicos"), Json::array({"5511112222"}));
        QCOMPARE(puts[2].json().at("numerosTelefonicos"), Json::array({"5511112222", "5533334444"}));
        QCOMPARE(clavesDe(puts[2].json()),
                 (QStringList{"endPoint", "apiKey", "username", "plantilla3Parametros", "plantillaCorteDia",
                              "plantillaBienvenida", "plantillaConfirmacion", "numerosTelefonicos"}));

        // El tercer número va con orden 1.
        auto puerto = std::make_shared<PuertoWhatsappAnotador>();
        WhatsappRepositorio anotado(puerto);
        esperar(anotado.guardarConfiguracion(configCompletaWhatsapp()));
        QCOMPARE(puerto->acciones.size(), 4);
        QCOMPARE(puerto->acciones[0].second.size(), 7);
        QCOMPARE(puerto->acciones[3].first, QStringLiteral("spWhatsapp_GuardarDestinatario"));
        QCOMPARE(puerto->acciones[3].second, (ParametrosSpWhatsapp{Json("5533334444"), Json(), Json(1)}));
    }

    void unPutFallidoEsFalla() {
        backend_->responder("PUT", "/whatsapp/config", 500, Json::object());
        WhatsappRepositorio repo = crearWhatsappRepositorioHost();
        QVERIFY(!esperar(repo.guardarConfiguracion(configCompletaWhatsapp())).exito);
    }

    void lecturaDelServidor() {
        backend_->responder("GET", "/whatsapp/config", 200,
                            Json{{"config", {{"EndPoint", "https://gw"}, {"apiKey", "k"}, {"username", "u"}}},
                                 {"destinatarios", {{{"telefono", "5511"}, {"orden", 0}}, {{"telefono", "5522"}}}}});
        const std::optional<ConfigWhatsapp> c = esperar(crearWhatsappRepositorioHost().obtenerConfiguracion());
        QVERIFY(c);
        QCOMPARE(c->endPoint, QStringLiteral("https://gw"));
        QCOMPARE(c->numerosTelefonicos, (QStringList{"5511", "5522"}));
        QCOMPARE(backend_->cuantas("GET", "/whatsapp/config"), 2);
    }

    void copiaLocalSoloSiFallaLaLectura() {
        ServicioConfigWhatsapp servicio(crearWhatsappRepositorioHost());
        backend_->responder("PUT", "/whatsapp/config", 200, Json::object());
        QVERIFY(esperar(servicio.guardarConfiguracion(configCompletaWhatsapp())));
        verificarLlaveFueraDePreferencias(QStringLiteral("llave-local-91c2"));

        backend_->responder("GET", "/whatsapp/config", 200, Json::object());
        QVERIFY(!esperar(servicio.recuperarInformacion()));

        backend_->responder("GET", "/whatsapp/config", 500, Json::object());
        const std::optional<ConfigWhatsapp> local = esperar(servicio.recuperarInformacion());
        QVERIFY(local);
        QCOMPARE(local->apiKey, QStringLiteral("llave-local-91c2"));
        QCOMPARE(local->numerosTelefonicos.size(), 3);
    }

    void migracionALaEmpresa() {
        prefs_->ponerTexto(QStringLiteral("whatsapp_config_local"), QString::fromStdString(Json{{"endPoint", "https://gw"}, {"username", "u"}}.dump()));
        esperar(almacenSeguro()->escribir(QStringLiteral("whatsapp_api_key_seguro"), QStringLiteral("llave-vieja")));
        activarEmpresa(3);
        const std::optional<ConfigWhatsapp> c = esperar(AlmacenConfigWhatsappLocal().cargar());
        QVERIFY(c);
        QCOMPARE(c->endPoint, QStringLiteral("https://gw"));
        QCOMPARE(c->apiKey, QStringLiteral("llave-vieja"));
        QCOMPARE(c->plantilla3Parametros, QStringLiteral("aviso_3_parametros"));
        QVERIFY(prefs_->contiene(QStringLiteral("e3.whatsapp_config_local")));
        QCOMPARE(almacenSeguro()->valor(QStringLiteral("e3.whatsapp_api_key_seguro")), QStringLiteral("llave-vieja"));
        QVERIFY(prefs_->contiene(QStringLiteral("whatsapp_config_local")));
        QVERIFY(almacenSeguro()->contiene(QStringLiteral("whatsapp_api_key_seguro")));
    }

    void llaveViejaSaleDeLaPreferencia() {
        activarEmpresa(7);
        prefs_->ponerTexto(QStringLiteral("e7.whatsapp_config_local"),
                           QString::fromStdString(
                               Json{{"endPoint", "https://gw"}, {"apiKey", "llave-en-claro"}, {"plantillaBienvenida", ""}}
                                   .dump()));
        const std::optional<ConfigWhatsapp> c = esperar(AlmacenConfigWhatsappLocal().cargar());
        QVERIFY(c);
        QCOMPARE(c->apiKey, QStringLiteral("llave-en-claro"));
        QCOMPARE(c->plantillaBienvenida, QString());
        QCOMPARE(almacenSeguro()->valor(QStringLiteral("e7.whatsapp_api_key_seguro")), QStringLiteral("llave-en-claro"));
        verificarLlaveFueraDePreferencias(QStringLiteral("llave-en-claro"));
    }

    void llaveEnBlancoSeBorra() {
        activarEmpresa(7);
        AlmacenConfigWhatsappLocal almacen;
        esperar(almacen.guardar(configCompletaWhatsapp()));
        QVERIFY(almacenSeguro()->contiene(QStringLiteral("e7.whatsapp_api_key_seguro")));
        ConfigWhatsapp c = configCompletaWhatsapp();
        c.apiKey = QStringLiteral("   ");
        esperar(almacen.guardar(c));
        QVERIFY(!almacenSeguro()->contiene(QStringLiteral("e7.whatsapp_api_key_seguro")));
        const Json guardado = *json::parsear(prefs_->texto(QStringLiteral("e7.whatsapp_config_local")).value());
        QCOMPARE(clavesDe(guardado), (QStringList{"endPoint", "username", "plantilla3Parametros", "plantillaCorteDia",
                                                  "plantillaBienvenida", "plantillaConfirmacion", "numerosTelefonicos"}));
    }

    void copiaQueNoEsObjetoEsNada() {
        prefs_->ponerTexto(QStringLiteral("whatsapp_config_local"), QStringLiteral("[1,2]"));
        QVERIFY(!esperar(AlmacenConfigWhatsappLocal().cargar()));
        prefs_->ponerTexto(QStringLiteral("whatsapp_config_local"), QStringLiteral("{no"));
        QVERIFY(!esperar(AlmacenConfigWhatsappLocal().cargar()));
    }
};

NUVRA_PRUEBA(PruebaConfigWhatsapp)
#include "prueba_config_whatsapp.moc"
