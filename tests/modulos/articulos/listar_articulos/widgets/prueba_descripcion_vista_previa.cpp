/*
 * Checks the expandable description panel against a fake backend in two situations: an article
 * with no usable text, and a switch to another article after the panel was folded. Each case first
 * programs the HTTP reply, then builds the widget from a list item, waits for cargando() to drop
 * and inspects the child widgets by object name. The backend must be mounted before the service
 * and the controller are registered.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/descripcion_vista_previa.h"
#include "services/api_articulo_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaDescripcionVistaPrevia : public QObject, protected MontajeCliente {
    Q_OBJECT

    ArticuloListaItem articulo(qint64 id, const QString& descripcion = {}) {
        ArticuloListaItem a;
        a.idArticulo = id;
        // The field stays unset for a null string but is filled for a blank one, so a case can
        // tell "no text in the list" from "text made of spaces".
        if (!descripcion.isNull()) a.descripcion = descripcion;
        return a;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().poner(std::make_unique<ListarArticulosController>());
    }
    void cleanup() { desmontarBackend(); }

    void sinDescripcionNoMuestraNada() {
        // The list text is only spaces and the detail reply is a 404, so neither source offers
        // anything to show and both header and frame must stay hidden.
        backend_->responder("GET", "/articulos/4", 404, Json::object());
        DescripcionVistaPreviaExpandible vista(articulo(4, QStringLiteral("   ")));
        vista.show();
        QVERIFY(vista.cargando());
        QVERIFY(hastaQue([&] { return !vista.cargando(); }));
        QVERIFY(!vista.findChild<QWidget*>(QStringLiteral("encabezadoDescripcion"))->isVisible());
        QVERIFY(!vista.findChild<QWidget*>(QStringLiteral("marcoDescripcion"))->isVisible());
    }

    void seDespliegaYOtroArticuloVuelveADesplegar() {
        backend_->responder("GET", "/articulos/5", 200,
                            Json{{"idArticulo", 5}, {"descripcion", "<p>Cinco</p>"}});
        DescripcionVistaPreviaExpandible vista(articulo(5));
        vista.show();
        QVERIFY(hastaQue([&] { return !vista.cargando(); }));
        QCOMPARE(vista.descripcion(), QStringLiteral("<p>Cinco</p>"));
        auto* marco = vista.findChild<QWidget*>(QStringLiteral("marcoDescripcion"));
        QVERIFY(marco->isVisible());
        QCOMPARE(marco->height(), 180);
        QTest::mouseClick(vista.findChild<QWidget*>(QStringLiteral("encabezadoDescripcion")), Qt::LeftButton,
                          {}, QPoint(3, 3));
        QVERIFY(!vista.expandida());
        QVERIFY(!marco->isVisible());

        // The new article arrives while the panel is folded and must open it again. Its text comes
        // with the list item, so " Seis " is trimmed to "Seis" and no request goes out for article
        // 6.
        vista.setArticulo(articulo(6, QStringLiteral(" Seis ")));
        QVERIFY(hastaQue([&] { return !vista.cargando(); }));
        QVERIFY(vista.expandida());
        QCOMPARE(vista.descripcion(), QStringLiteral("Seis"));
        QCOMPARE(backend_->cuantas("GET", "/articulos/5"), 1);
        QCOMPARE(backend_->cuantas("GET", "/articulos/6"), 0);
    }
};

NUVRA_PRUEBA(PruebaDescripcionVistaPrevia)

#include "prueba_descripcion_vista_previa.moc"
