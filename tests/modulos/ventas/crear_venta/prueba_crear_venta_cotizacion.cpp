/*
 * Runs the quotation and invoice preview paths of the sales editor against a fake server that
 * remembers the last notes it was sent. Saving stores the notes in notas_ and reading the ticket
 * returns them, which is how a lost footer can be noticed. Before each test init installs a fake
 * system viewer, opens a window and puts one line in the editor. The tests call servidorCotiza
 * before they save, so that the routes have an answer.
 */
#include "apoyo/prueba.h"
#include "core/ui/ventana_prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "montaje_editor.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El visor del sistema: anota lo que se le pide abrir.
class VisorCotizacionEditor : public PlataformaArchivos {
public:
    QStringList abiertos;
    // Sharing, choosing and saving files finish at once with nothing to show for it, so no system
    // dialog can hold up the run.
    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        abiertos << ruta;
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// Whatever the editor sends, the answer describes sale 12 with one line and a total of 100 + 16 =
// 116; the notes alone vary. The slash in the folio matters for the PDF name checked later.
Json cotizacionGuardada(const QString& notas) {
    return Json{{"idVenta", 12},
                {"folio", "Q-12/7"},
                {"tipoDocumento", "COTIZACION"},
                {"estadoDocumento", "ABIERTA"},
                {"formaPago", "CONTADO"},
                {"cliente", {{"idCliente", nullptr}, {"nombreCliente", "PUBLICO GENERAL"}}},
                {"totales", {{"subtotal", 100}, {"descuentoMonto", 0}, {"ivaMonto", 16}, {"ivaPorcentaje", 16}, {"total", 116}}},
                {"items",
                 Json::array({Json{{"idArticulo", 10}, {"nombreArticulo", "FOCO"}, {"sku", "FOCO"},
                                   {"precioUnitario", 100}, {"cantidad", 1}}})},
                {"notas", notas}};
}

} // namespace

class PruebaCrearVentaCotizacion : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<VisorCotizacionEditor> visor_;
    QString notas_;
    // Las notas guardadas regresan tal cual, salvo que la prueba pierda el pie.
    bool perderPie_ = false;

    void servidorCotiza() {
        // The perderPie_ flag is read when a request arrives, not when the handler is registered,
        // so a test can set it after calling servidorCotiza. While it is set the notes are stored
        // empty, and the next ticket read returns them that way.
        const auto guardar = [this](const PeticionRecibida& p) {
            notas_ = perderPie_ ? QString() : json::leerTexto(p.json(), "notas");
            return RespuestaFalsa::json(200, cotizacionGuardada(notas_));
        };
        backend_->responderCon("POST", "/ventas/cotizar", guardar);
        backend_->responderCon("PUT", "/ventas/12/cotizacion", guardar);
        backend_->responderCon("GET", "/ventas/12/ticket",
                               [this](const PeticionRecibida&) { return RespuestaFalsa::json(200, cotizacionGuardada(notas_)); });
    }

private Q_SLOTS:
    void init() {
        montarBase();
        visor_ = std::make_shared<VisorCotizacionEditor>();
        PlataformaArchivos::reemplazar(visor_);
        ventana_ = abrirVentanaPrueba();
        registrarServiciosEditor();
        c_ = &crearEditor();
        c_->lineasService().asignarLineas({lineaEditor(10, QStringLiteral("FOCO"), 100, 1)});
        // Qt Test runs all the tests on one object, so a footer lost in one would otherwise stay
        // lost in the next.
        perderPie_ = false;
        notas_.clear();
    }
    void cleanup() {
        c_ = nullptr;
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // La previa deja el editor en la cotización: guardar de nuevo la actualiza.
    void previaGuardaUnaVezYLuegoActualiza() {
        servidorCotiza();
        backend_->responder(
            "GET", "/ventas/12/facturar/preview-stamp", 200,
            Json{{"stampBody",
                  {{"serie", "B"},
                   {"lines", Json::array({Json{{"cantidad", 1}, {"valorUnitario", 100}, {"tasaIva", 0.16},
                                               {"descripcion", "Foco"}}})}}},
                 {"emisor", {{"nombre", "Emisora"}, {"rfc", "EEE010101AAA"}}}});
        esperar(c_->generarPrevioFactura());
        QCOMPARE(backend_->peticiones("POST", "/ventas/cotizar").size(), 1);
        const auto previas = backend_->peticiones("GET", "/ventas/12/facturar/preview-stamp");
        QCOMPARE(previas.size(), 1);
        QCOMPARE(previas.first().consulta, (QList<QPair<QString, QString>>{{QStringLiteral("formaPagoSat"),
                                                                            QStringLiteral("03")}}));
        auto& salida = VentaDocumentoSalidaService::asegurar();
        // The path is waited for because it may still be empty when the call returns. The slash in
        // Q-12/7 becomes an underscore; kept, it would split the name into a folder and a file.
        QVERIFY(hastaQue([&] { return !salida.archivoPdf.value().isEmpty(); }));
        QVERIFY2(salida.archivoPdf.value().endsWith(QStringLiteral("/previa_factura_Q-12_7.pdf")),
                 qPrintable(salida.archivoPdf.value()));
        QCOMPARE(c_->tipoDocumento.value(), TipoDocumentoVenta::cotizacion);
        QCOMPARE(c_->lineas().value().size(), 1);

        esperar(c_->generarPrevioFactura());
        // Counts add up across both calls: still one POST and now one PUT, so the second preview
        // updated quotation 12 instead of creating another.
        QCOMPARE(backend_->peticiones("POST", "/ventas/cotizar").size(), 1);
        QCOMPARE(backend_->peticiones("PUT", "/ventas/12/cotizacion").size(), 1);
        // The footer marker travels inside the notes even though this test adds no blue lines.
        QVERIFY(json::leerTexto(backend_->peticiones("PUT", "/ventas/12/cotizacion").first().json(), "notas")
                    .contains(QStringLiteral("__PIE_COT_V1__")));
    }

    void cotizacionGuardadaDejaElEditor() {
        servidorCotiza();
        esperar(c_->generarCotizacion());
        QCOMPARE(textoBannerEditor(), QStringLiteral("Cotizacion generada: Q-12/7"));
        // The notes came back as sent, so the quotation is finished and the editor is left empty,
        // with no document attached.
        QVERIFY(c_->lineas().value().isEmpty());
        QVERIFY(!c_->documentoActual.value());
    }

    void pieQueNoVolvioLoAvisaYConservaLaCotizacion() {
        servidorCotiza();
        perderPie_ = true;
        c_->agregarLineaAzul();
        // The line just added is the last one, hence size minus one.
        c_->actualizarLineaAzul(int(c_->lineasAzulesCtrls().size()) - 1, QStringLiteral("* GARANTIA 30 DIAS"));
        esperar(c_->generarCotizacion());
        QCOMPARE(textoBannerEditor(), QStringLiteral("El pie de cotizacion no se guardo correctamente. Revisa las "
                                                     "lineas azules e intenta de nuevo."));
        // Unlike a good save, this one keeps the document and its line, so the user can correct
        // the footer and save again on quotation 12.
        QVERIFY(c_->documentoActual.value());
        QCOMPARE(c_->documentoActual.value()->idVenta, 12);
        QCOMPARE(c_->lineas().value().size(), 1);
    }
};

NUVRA_PRUEBA(PruebaCrearVentaCotizacion)

#include "prueba_crear_venta_cotizacion.moc"
