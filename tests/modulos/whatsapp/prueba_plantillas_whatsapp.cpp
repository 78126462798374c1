#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "modulos/whatsapp/lib/services/servicio_plantillas_whatsapp.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

Q_DECLARE_METATYPE(nuvra::ResultadoEnvioWhatsapp)

class PruebaPlantillasWhatsapp : public QObject {
    Q_OBJECT

    ConfigWhatsapp configPara(const QString& endPoint) const {
        ConfigWhatsapp c;
        c.endPoint = QStringLiteral(" ") + endPoint + QStringLiteral(" ");
        c.apiKey = QStringLiteral(" llave-secreta ");
        c.username = QStringLiteral(" negocio ");
        c.plantilla3Parametros = QStringLiteral("aviso_3_parametros");
        c.plantillaBienvenida = QStringLiteral("bienvenida");
        c.numerosTelefonicos = {QStringLiteral("525511112222"), QStringLiteral("525533334444"),
                                QStringLiteral("525555556666")};
        return c;
    }

private Q_SLOTS:
    void respuestasDeLaPasarela_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<ResultadoEnvioWhatsapp>("esperado");
        QTest::newRow("aceptado") << 200 << QStringLiteral(R"({"messages":[{"id":"w1"}]})")
                                  << ResultadoEnvioWhatsapp{1, 1, {}};
        QTest::newRow("sin-identificador")
            << 200 << QStringLiteral(R"({"messages": []})")
            << ResultadoEnvioWhatsapp{0, 1, QStringLiteral("La API respondió sin identificador de mensaje enviado.")};
        QTest::newRow("dentro-de-data") << 200 << QStringLiteral(R"({"data": {"messages": [{}]}})")
                                        << ResultadoEnvioWhatsapp{1, 1, {}};
        QTest::newRow("401-vacio") << 401 << QString()
                                   << ResultadoEnvioWhatsapp{0, 1, QStringLiteral("Respuesta vacía (HTTP 401).")};
        QTest::newRow("401-texto") << 401 << QStringLiteral("denied")
                                   << ResultadoEnvioWhatsapp{0, 1, QStringLiteral("HTTP 401: denied")};
        QTest::newRow("error-con-mensaje") << 200 << QStringLiteral(R"({"error": {"message": "x"}})")
                                           << ResultadoEnvioWhatsapp{0, 1, QStringLiteral("x")};
        QTest::newRow("no-es-json")
            << 200 << QStringLiteral("ok")
            << ResultadoEnvioWhatsapp{0, 1, QStringLiteral("Respuesta inválida (no es JSON): ok")};
    }
    void respuestasDeLaPasarela() {
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(ResultadoEnvioWhatsapp, esperado);
        BackendFalso pasarela;
        pasarela.responder("POST", "/enviar",
                           cuerpo.isEmpty() ? RespuestaFalsa::vacia(estado) : RespuestaFalsa::texto(estado, cuerpo));

        ServicioPlantillasWhatsapp servicio;
        const QStringList parametros{QStringLiteral("Autorización Nuvra"), QStringLiteral("Descuento 50"),
                                     QStringLiteral("Este es el Codigo de Autorizacion *_1234_*")};
        const ResultadoEnvioWhatsapp r =
            esperar(servicio.mandarMensaje3Parametros(configPara(pasarela.url("/enviar")), parametros));
        QCOMPARE(r, esperado);

        // Tres números: una sola petición, al primero, con el cuerpo y las cabeceras en su forma.
        QCOMPARE(pasarela.cuantas(), 1);
        const PeticionRecibida p = pasarela.ultima();
        QVERIFY(p.cabeceras.contains(qMakePair(QStringLiteral("X-API-Key"), QStringLiteral("llave-secreta"))));
        QVERIFY(p.cabeceras.contains(qMakePair(QStringLiteral("x-username"), QStringLiteral("negocio"))));
        QVERIFY(p.cabecera(QStringLiteral("Content-Type")).startsWith(QStringLiteral("application/json")));
        QVERIFY(!p.tieneCabecera(QStringLiteral("Authorization")));
        const Json esperadoCuerpo = Json::parse(R"({"messaging_product":"whatsapp","to":"525511112222",
            "type":"template","template":{"name":"aviso_3_parametros","language":{"code":"es"},
            "components":[{"type":"body","parameters":[{"type":"text","text":"Autorización Nuvra"},
            {"type":"text","text":"Descuento 50"},{"type":"text","text":"Este es el Codigo de Autorizacion *_1234_*"}]}]}})");
        QCOMPARE(QString::fromStdString(p.json().dump()), QString::fromStdString(esperadoCuerpo.dump()));
    }

    void bienvenidaSinComponentes() {
        BackendFalso pasarela;
        pasarela.responder("POST", "/enviar", 200, Json{{"messages", {{{"id", "1"}}}}});
        ServicioPlantillasWhatsapp servicio;
        const ResultadoEnvioWhatsapp r = esperar(servicio.mandarMensajeBienvenida(configPara(pasarela.url("/enviar"))));
        QVERIFY(r.completo());
        QCOMPARE(QString::fromStdString(pasarela.ultima().json().dump()),
                 QStringLiteral(R"({"messaging_product":"whatsapp","to":"525511112222","type":"template",)"
                                R"("template":{"name":"bienvenida","language":{"code":"es"}}})"));
    }

    void direccionInutilizableNoEnvia_data() {
        QTest::addColumn<QString>("endPoint");
        QTest::newRow("sin-esquema") << QStringLiteral("pasarela/enviar");
        QTest::newRow("no-se-lee") << QStringLiteral("http://[::1");
        QTest::newRow("vacia") << QString();
    }
    void direccionInutilizableNoEnvia() {
        QFETCH(QString, endPoint);
        BackendFalso pasarela;
        ServicioPlantillasWhatsapp servicio;
        const ResultadoEnvioWhatsapp r = esperar(servicio.mandarMensaje3Parametros(configPara(endPoint), {}));
        QCOMPARE(r.enviados, 0);
        QCOMPARE(r.intentados, 1);
        QVERIFY(!r.mensajeError.isEmpty());
        QCOMPARE(pasarela.cuantas(), 0);
    }

    void sinNumerosNoEnvia() {
        BackendFalso pasarela;
        ConfigWhatsapp c = configPara(pasarela.url("/enviar"));
        c.numerosTelefonicos.clear();
        const ResultadoEnvioWhatsapp r = esperar(ServicioPlantillasWhatsapp().mandarMensajeBienvenida(c));
        QCOMPARE(r, (ResultadoEnvioWhatsapp{0, 0, QStringLiteral("No hay números telefónicos configurados.")}));
        QCOMPARE(pasarela.cuantas(), 0);
    }

    void pasarelaCaidaDaSuTexto() {
        QString url;
        {
            BackendFalso apagada;
            url = apagada.url("/enviar");
        }
        const ResultadoEnvioWhatsapp r = esperar(ServicioPlantillasWhatsapp().mandarMensajeBienvenida(configPara(url)));
        QCOMPARE(r.enviados, 0);
        QCOMPARE(r.intentados, 1);
        QVERIFY(!r.mensajeError.isEmpty());
    }

    void cuerpoSegunSuJuegoDeCaracteres() {
        const QByteArray latin = QByteArray("HTTP 500: ") + char(0xE9);
        QCOMPARE(ServicioPlantillasWhatsapp::decodificarCuerpo(latin, QStringLiteral("text/plain")),
                 QStringLiteral("HTTP 500: é"));
        QCOMPARE(ServicioPlantillasWhatsapp::decodificarCuerpo(QStringLiteral("é").toUtf8(),
                                                               QStringLiteral("text/plain; charset=\"UTF-8\"")),
                 QStringLiteral("é"));
    }
};

NUVRA_PRUEBA(PruebaPlantillasWhatsapp)
#include "prueba_plantillas_whatsapp.moc"
