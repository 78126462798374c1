/*
 * Checks how the document picker loads, completes, orders and filters its list, against a fake
 * backend that answers GET /ventas differently with and without a client. Tests script both
 * answers with guion, load through cargar, and compare ids and the number of requests made. The
 * filter and the picker's body are also run on lists built directly from JSON.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "modulos/ventas/widgets/selector_documento_venta.h"
#include "services/api_ventas_service.h"

#include <QLineEdit>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Ids run upwards from desde: (100, 3) gives 100, 101 and 102, with folios F-100 to F-102. Without
// a client the idCliente key is left out, not set to null.
Json docsSelector(qint64 desde, int n, std::optional<qint64> cliente, const char* tipo = "VENTA") {
    Json l = Json::array();
    for (int i = 0; i < n; ++i) {
        Json d{{"idVenta", desde + i}, {"folio", QStringLiteral("F-%1").arg(desde + i)}, {"tipoDocumento", tipo},
               {"estadoDocumento", "CERRADA"}, {"total", 10.0}};
        if (cliente) d["idCliente"] = *cliente;
        l.push_back(d);
    }
    return l;
}

QList<qint64> idsSelector(const QList<VentaDocumentoResumen>& l) {
    QList<qint64> r;
    for (const auto& d : l)
        r << d.idVenta;
    return r;
}

} // namespace

class PruebaSelectorDocumentoVenta : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Las dos consultas: la del cliente lleva idCliente; la de todos, ninguno.
    void guion(const Json& delCliente, const Json& todos) {
        backend_->responderCon("GET", "/ventas", [=](const PeticionRecibida& p) {
            return RespuestaFalsa::json(200, p.parametro("idCliente").isEmpty() ? todos : delCliente);
        });
    }
    // A failed load becomes an empty list here, so the failure test calls cargarDocumentos itself.
    QList<VentaDocumentoResumen> cargar(qint64 idCliente) {
        auto t = SelectorDocumentoVenta::cargarDocumentos(idCliente);
        const auto r = esperar(std::move(t));
        return r.value_or(QList<VentaDocumentoResumen>{});
    }

private Q_SLOTS:
    void init() { montarCon<ApiVentasService>(); }
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // Five documents of client 9 are too few, so a second request asks for everybody's. It repeats
    // 1, 2 and 3, which must appear once, leaving eight. Ordering then puts the client's own
    // first, 5 down to 1, and the others after, 102 down to 100.
    void clienteConCincoSeCompleta() {
        Json todos = docsSelector(1, 3, 9);
        for (const auto& d : docsSelector(100, 3, std::nullopt))
            todos.push_back(d);
        guion(docsSelector(1, 5, 9), todos);
        const auto l = cargar(9);
        QCOMPARE(backend_->cuantas(), 2);
        QCOMPARE(idsSelector(l), (QList<qint64>{1, 2, 3, 4, 5, 100, 101, 102}));
        const auto orden = SelectorDocumentoVenta::aplicarFiltros(l, {}, {}, 9);
        QCOMPARE(idsSelector(orden), (QList<qint64>{5, 4, 3, 2, 1, 102, 101, 100}));
    }

    // Thirty of the client's own are enough: one request, and 100 to 102 are never fetched.
    void clienteConTreintaNoPideMas() {
        guion(docsSelector(1, 30, 9), docsSelector(100, 3, std::nullopt));
        QCOMPARE(cargar(9).size(), 30);
        QCOMPARE(backend_->cuantas(), 1);
    }

    // A client with no documents still gets the general list after two requests. Id 0 means no
    // client, so it costs just one more and the count goes from 2 to 3.
    void sinClienteOSinDocumentos() {
        guion(Json::array(), docsSelector(1, 3, 4));
        const auto l = cargar(9);
        QCOMPARE(backend_->cuantas(), 2);
        QCOMPARE(idsSelector(SelectorDocumentoVenta::aplicarFiltros(l, {}, {}, 9)), (QList<qint64>{3, 2, 1}));
        QCOMPARE(cargar(0).size(), 3);
        QCOMPARE(backend_->cuantas(), 3);
    }

    void busquedaYTipo() {
        QList<VentaDocumentoResumen> l;
        for (const auto& j : docsSelector(1, 2, 9))
            l << VentaDocumentoResumen::fromJson(j);
        for (const auto& j : docsSelector(10, 2, 4, "COTIZACION"))
            l << VentaDocumentoResumen::fromJson(j);
        QCOMPARE(idsSelector(SelectorDocumentoVenta::aplicarFiltros(l, {}, {}, 9)), (QList<qint64>{2, 1, 11, 10}));
        // Con búsqueda se ordena solo por id.
        QCOMPARE(idsSelector(SelectorDocumentoVenta::aplicarFiltros(l, {}, QStringLiteral("f-"), 9)),
                 (QList<qint64>{11, 10, 2, 1}));
        QCOMPARE(idsSelector(SelectorDocumentoVenta::aplicarFiltros(l, QStringLiteral("COTIZACION"), {}, 9)),
                 (QList<qint64>{11, 10}));
        // The body applies type and search together: "F-1" matches F-10 and F-11 among the
        // quotations, while "F-2" belongs to a sale that the type has already removed.
        SelectorDocumentoVentaCuerpo cuerpo(l, 9, {});
        cuerpo.ponerTipo(QStringLiteral("COTIZACION"));
        cuerpo.findChild<QLineEdit*>(QStringLiteral("busquedaCtrl"))->setText(QStringLiteral("F-1"));
        QCOMPARE(cuerpo.filtrados().size(), 2);
        cuerpo.findChild<QLineEdit*>(QStringLiteral("busquedaCtrl"))->setText(QStringLiteral("F-2"));
        QVERIFY(cuerpo.filtrados().isEmpty());
    }

    // An error must come back as no value, distinct from a list with nothing in it.
    void fallaSinSelector() {
        backend_->responder("GET", "/ventas", 500, Json::object());
        auto t = SelectorDocumentoVenta::cargarDocumentos(9);
        QVERIFY(!esperar(std::move(t)));
    }
};

NUVRA_PRUEBA(PruebaSelectorDocumentoVenta)
#include "prueba_selector_documento_venta.moc"
