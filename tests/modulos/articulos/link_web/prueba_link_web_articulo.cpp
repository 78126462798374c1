/*
 * Checks when an article's web link is offered and what its state indicator shows, with a fake
 * backend answering the HTTP calls. Before each test, init mounts the backend, registers the
 * services and sets the administrator role; a test that needs other permissions replaces them
 * afterwards. The widgets are built directly, without a screen, so their children are found by
 * object name or type, and whatever depends on a reply is waited for.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/link_web/link_web_articulo.h"
#include "services/api_articulo_link_service.h"
#include "services/capacidades_service.h"

#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaLinkWebArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    void capacidades(const QString& rol, QStringList codigos = {}) {
        // Starts as an explicit array so that an empty list reaches desdeJson as [] and not as
        // null.
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        // Replaces the whole object, so permissions given in an earlier call do not add up with
        // the new ones.
        buscar<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }
    static ArticuloListaItem articulo(qint64 id, const QString& url) {
        ArticuloListaItem a;
        a.idArticulo = id;
        a.urlWeb = url;
        return a;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiArticuloLinkService>();
        capacidades(QStringLiteral("ADMINISTRADOR"));
    }
    void cleanup() { desmontarBackend(); }

    void visiblePara_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("ajuste");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sin esquema") << "proveedor.com/p/1" << "ADMINISTRADOR" << QStringList{} << true << true;
        // A space inside the host does not hide the link, while a host without a dot or a scheme
        // such as ftp does.
        QTest::newRow("con espacios") << "https://prov eedor.com/x" << "ADMINISTRADOR" << QStringList{} << true << true;
        QTest::newRow("host sin punto") << "https://localhost/x" << "ADMINISTRADOR" << QStringList{} << true << false;
        QTest::newRow("ftp") << "ftp://proveedor.com/x" << "ADMINISTRADOR" << QStringList{} << true << false;
        // This row and the next differ only in the permission code, so for VENDEDOR it is
        // campo.articulos.url_web that decides; the administrator rows pass with an empty list.
        QTest::newRow("sin el derecho") << "proveedor.com" << "VENDEDOR" << QStringList{"pag.articulos.listar"}
                                        << true << false;
        QTest::newRow("con el derecho") << "proveedor.com" << "VENDEDOR" << QStringList{"campo.articulos.url_web"}
                                        << true << true;
        // Role and address are both accepted in other rows, so the setting alone is what hides the
        // link here.
        QTest::newRow("ajuste apagado") << "proveedor.com" << "ADMINISTRADOR" << QStringList{} << false << false;
    }
    void visiblePara() {
        QFETCH(QString, url);
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        QFETCH(bool, ajuste);
        QFETCH(bool, visible);
        capacidades(rol, permisos);
        buscar<AppSettingsService>().verUrlWebArticulos = ajuste;
        QCOMPARE(LinkWebArticulo::visiblePara(articulo(5, url)), visible);
    }

    // El tooltip del "Web" lleva la dirección normalizada.
    void direccionNormalizada() {
        // Answers the link query for article 5 with no state, so the checks rest only on the
        // address given to the constructor.
        backend_->responder("GET", "/articulos/5/link", 200, Json{{"link", nullptr}});
        LinkWebArticulo w(articulo(5, QStringLiteral("proveedor.com/p/1")), QMargins());
        auto* enlace = w.findChild<QPushButton*>(QStringLiteral("enlaceWebArticulo"));
        QVERIFY(enlace);
        QCOMPARE(enlace->text(), QStringLiteral("Web"));
        QCOMPARE(enlace->toolTip(), QStringLiteral("https://proveedor.com/p/1"));
    }

    // Solo un link roto o que cambió muestra su chip, con el detalle o la etiqueta de ayuda.
    void chipDelEstado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("cambió sin detalle") << "CAMBIO" << "" << u"Cambió"_qs << u"Cambió"_qs;
        QTest::newRow("roto con detalle") << "ROTO" << "HTTP 404" << "Link roto" << "HTTP 404";
        QTest::newRow("funciona") << "OK" << "" << "" << "";
        QTest::newRow("no verificable") << "NO_VERIFICABLE" << "" << "" << "";
    }
    void chipDelEstado() {
        QFETCH(QString, estado);
        QFETCH(QString, detalle);
        QFETCH(QString, chip);
        QFETCH(QString, ayuda);
        backend_->responder("GET", "/articulos/5/link", 200,
                            Json{{"link",
                                  {{"idArticulo", 5}, {"estado", estado.toStdString()}, {"detalle", detalle.toStdString()}}}});
        IndicadorEstadoLink ind(5);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/articulos/5/link") == 1; }));
        if (chip.isEmpty()) {
            // An absence cannot be waited for as a condition: once the request has been counted,
            // the event loop runs 50 ms more so that a chip created by mistake has time to appear.
            QTest::qWait(50);
            QVERIFY(!ind.findChild<EstadoLinkArticuloChip*>());
            return;
        }
        EstadoLinkArticuloChip* c = nullptr;
        // A counted request does not mean its reply has been processed, so the chip is waited for
        // as well; the lambda leaves the pointer it finds in c.
        QVERIFY(hastaQue([&] { return (c = ind.findChild<EstadoLinkArticuloChip*>()) != nullptr; }));
        QCOMPARE(c->text(), chip);
        QCOMPARE(c->toolTip(), ayuda);
    }

    // Un artículo creado sin red (id 0 o negativo) no pregunta por su link.
    void idSinServidorNoPregunta() {
        IndicadorEstadoLink cero(0);
        IndicadorEstadoLink negativo(-3);
        // Gives the event loop 30 ms to send anything pending; the count that follows covers
        // requests to every route, not just the link one.
        QTest::qWait(30);
        QCOMPARE(backend_->peticiones().size(), 0);
    }
};

NUVRA_PRUEBA(PruebaLinkWebArticulo)
#include "prueba_link_web_articulo.moc"
