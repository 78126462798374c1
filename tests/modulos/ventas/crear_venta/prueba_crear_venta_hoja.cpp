/*
 * Tests how a venta is created from a hoja de trabajo, at three levels. The data-driven cases
 * check three decision functions, which turn plain values into an action without needing the
 * editor. Another case feeds a map of CRM arguments to a CrearVentaController and reads the
 * resulting state. The last opens the real modal window, closes it and follows the requests sent
 * to the fake backend until the hoja's entries leave the registry. The fixture builds the base and
 * a window before a case and takes them down in reverse order.
 */
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"
#include "modulos/ventas/crear_venta/crear_venta_desde_crm_modal.h"
#include "montaje_editor.h"
#include "services/api_crm_service.h"

#include <QApplication>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// QTest keeps column values in a QVariant, so an enum used with addColumn and QFETCH has to be
// known to the metatype system. The macro must stand at global scope with the full type name,
// which is why these lines come before the anonymous namespace.
Q_DECLARE_METATYPE(nuvra::AccionCerrarDocumentoHoja)
Q_DECLARE_METATYPE(nuvra::AccionConfirmarDocumentoHoja)
Q_DECLARE_METATYPE(nuvra::AccionCerrarHojaConDocumento)

namespace {

// Searches the application's widgets because the modal page is not handed back to the caller. It
// returns the first visible PaginaModal, or null when none is showing. The order of allWidgets is
// not defined, so a test that uses this should have a single page open at a time.
PaginaModal* paginaHojaAbierta() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<PaginaModal*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// An invalid QVariant as cantidad leaves the key out of the map altogether, which differs from
// sending zero. The descripcion key goes in regardless, even when its value is empty.
QVariantMap materialHoja(const QVariant& descripcion, const QVariant& cantidad) {
    QVariantMap m{{QStringLiteral("descripcion"), descripcion}};
    if (cantidad.isValid()) m.insert(QStringLiteral("cantidad"), cantidad);
    return m;
}

} // namespace

class PruebaCrearVentaHoja : public QObject, protected MontajeEditor {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    void init() {
        montarBase();
        ventana_ = abrirVentanaPrueba();
    }
    // The window goes first, so its widgets are destroyed while the base set up by montarBase
    // still exists.
    void cleanup() {
        ventana_.reset();
        desmontarBackend();
    }

    void alCerrarDocumento_data() {
        QTest::addColumn<bool>("lineas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<AccionCerrarDocumentoHoja>("accion");
        // The spaces and lower case in " venta " are deliberate: the type has to be recognised
        // after trimming and without regard to case. Being a venta wins over having lines, so
        // nothing is saved again.
        QTest::newRow("venta") << true << " venta " << AccionCerrarDocumentoHoja::conservarExistente;
        QTest::newRow("con renglones") << true << "COTIZACION" << AccionCerrarDocumentoHoja::guardarCotizacion;
        // Without lines the type decides: an existing cotización is kept as it is, while an empty
        // type means there was no document and nothing to do.
        QTest::newRow("cotización vacía") << false << "cotizacion" << AccionCerrarDocumentoHoja::conservarExistente;
        QTest::newRow("nada") << false << "" << AccionCerrarDocumentoHoja::nada;
    }
    void alCerrarDocumento() {
        QFETCH(bool, lineas);
        QFETCH(QString, tipo);
        QFETCH(AccionCerrarDocumentoHoja, accion);
        QCOMPARE(accionAlCerrarDocumentoHoja(lineas, tipo), accion);
    }

    void alConfirmarDocumento_data() {
        QTest::addColumn<bool>("cerrada");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<AccionConfirmarDocumentoHoja>("accion");
        QTest::newRow("ya es venta") << false << "VENTA" << "CAMARAS" << AccionConfirmarDocumentoHoja::conservarExistente;
        // This is the one row that expects a venta to be confirmed: the hoja is closed, its type
        // is CAMARAS and the document is not yet a venta. The rows below change these conditions
        // and fall back to saving a cotización.
        QTest::newRow("cerrada de cámaras") << true << "COTIZACION" << "CAMARAS"
                                           << AccionConfirmarDocumentoHoja::confirmarVenta;
        QTest::newRow("abierta") << false << "" << "CAMARAS" << AccionConfirmarDocumentoHoja::guardarCotizacion;
        QTest::newRow("cerrada sin tipo de hoja") << true << "" << "" << AccionConfirmarDocumentoHoja::guardarCotizacion;
        QTest::newRow("cerrada de visita") << true << "" << "visita" << AccionConfirmarDocumentoHoja::guardarCotizacion;
    }
    void alConfirmarDocumento() {
        QFETCH(bool, cerrada);
        QFETCH(QString, tipo);
        QFETCH(QString, hoja);
        QFETCH(AccionConfirmarDocumentoHoja, accion);
        QCOMPARE(accionAlConfirmarDocumentoHoja(cerrada, tipo, hoja), accion);
    }

    void alCerrarHoja_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<AccionCerrarHojaConDocumento>("accion");
        QTest::newRow("sin documento") << qint64(0) << "COTIZACION" << "CAMARAS"
                                       << AccionCerrarHojaConDocumento::soloCerrarHoja;
        QTest::newRow("venta") << qint64(8) << "VENTA" << "CAMARAS" << AccionCerrarHojaConDocumento::soloCerrarHoja;
        QTest::newRow("hoja de cotización") << qint64(8) << "COTIZACION" << ""
                                            << AccionCerrarHojaConDocumento::soloCerrarHoja;
        QTest::newRow("otro tipo") << qint64(8) << "CANCELADA" << "CAMARAS"
                                   << AccionCerrarHojaConDocumento::soloCerrarHoja;
        // The question appears when there is a document, the hoja has a type and the document is a
        // cotización or has no type. The rows above break one of those conditions each.
        QTest::newRow("cotización") << qint64(8) << " cotizacion " << "CAMARAS"
                                    << AccionCerrarHojaConDocumento::preguntarVentaOCotizacion;
        QTest::newRow("sin tipo") << qint64(8) << "" << "SOFTWARE"
                                  << AccionCerrarHojaConDocumento::preguntarVentaOCotizacion;
    }
    void alCerrarHoja() {
        QFETCH(qint64, id);
        QFETCH(QString, tipo);
        QFETCH(QString, hoja);
        QFETCH(AccionCerrarHojaConDocumento, accion);
        // The id column is a plain qint64, so 0 stands for "no document" and becomes nullopt here;
        // 8 is passed on as an id.
        QCOMPARE(accionAlCerrarHojaConDocumento(id > 0 ? std::optional<qint64>(id) : std::nullopt, tipo, hoja), accion);
    }

    // Un tipo equivocado cuenta como ausente; la hoja sin cliente queda en público general
    // y sus materiales se vuelven renglones libres.
    void contextoDeHojaSinClienteConMateriales() {
        registrarServiciosEditor();
        auto& c = Registro::instancia().poner<CrearVentaController>(
            std::make_unique<CrearVentaController>(OpcionesCrearVenta{.procesarArgumentosGet = false}));
        // A leftover client and credit are planted first, so the checks below prove that the
        // context clears them and not merely that they began empty.
        c.idClienteController().ponerTexto(QStringLiteral("9"));
        c.creditoDisponible = 300;
        const QVariantMap args{
            {QStringLiteral("idVenta"), QStringLiteral("15")},
            {QStringLiteral("idServicioHojaTrabajo"), 5},
            {QStringLiteral("nombreClienteDesdeCrm"), QStringLiteral("   ")},
            {QStringLiteral("lineasDesdeHojaTrabajo"),
             QVariantList{materialHoja(QStringLiteral("  cable "), QStringLiteral("2")),
                          materialHoja(QString(), 3), QStringLiteral("no es mapa")}}};
        esperar(c.aplicarContextoCrm(args));
        // The idVenta argument came as the text "15" and not as a number. No request at all shows
        // that it was not taken as a ticket to load.
        QVERIFY(backend_->peticiones().isEmpty());
        QCOMPARE(c.nombreClienteController().texto(), QStringLiteral("PUBLICO GENERAL"));
        QCOMPARE(c.idClienteController().texto(), QString());
        QCOMPARE(c.creditoDisponible.value(), 0.0);
        QCOMPARE(c.idServicioHojaTrabajo, std::optional<qint64>(5));
        QCOMPARE(c.tipoDocumento.value(), TipoDocumentoVenta::cotizacion);
        QVERIFY(!c.cargandoDocumento.value());
        const auto lineas = c.lineas().value();
        // Three materials went in and one line comes out: "  cable " is trimmed and put in
        // capitals, the one with an empty descripcion is dropped, and so is the entry that is not
        // a map.
        QCOMPARE(lineas.size(), 1);
        QCOMPARE(lineas.first().nombreArticulo, QStringLiteral("CABLE"));
        // The cantidad arrived as the text "2" and is still converted, unlike idVenta.
        QCOMPARE(lineas.first().cantidad, 2.0);
        QCOMPARE(lineas.first().precioUnitario, 0.0);
        QVERIFY(!lineas.first().idArticulo);
        QCOMPARE(lineas.first().claveUnidad, QStringLiteral("H87"));
        QCOMPARE(lineas.first().objetoImp, QStringLiteral("02"));
        // Una hoja sin tipo no se queda en cotización; abierta no cobra.
        QVERIFY(!c.hojaQuedaComoCotizacion());
        QVERIFY(!c.puedeGenerarVentaDesdeHoja());
    }

    // Una hoja abre una sola ventana; cerrarla con renglones guarda la cotización y la liga.
    void ventanaDeHojaUnaVezYCierreQueLiga() {
        servicio<ApiCrmService>();
        QString notas;
        // The notes sent with the cotización are kept in a local captured by reference, and the
        // ticket reply below returns them, so the reloaded document matches what was saved.
        backend_->responderCon("POST", "/ventas/cotizar", [&](const PeticionRecibida& p) {
            notas = json::leerTexto(p.json(), "notas");
            return RespuestaFalsa::json(200, Json{{"idVenta", 60}, {"folio", "C-60"}, {"tipoDocumento", "COTIZACION"}});
        });
        backend_->responderCon("GET", "/ventas/60/ticket", [&](const PeticionRecibida&) {
            return RespuestaFalsa::json(200, Json{{"idVenta", 60},
                                                  {"folio", "C-60"},
                                                  {"tipoDocumento", "COTIZACION"},
                                                  {"formaPago", "CONTADO"},
                                                  {"items", Json::array()},
                                                  {"notas", notas}});
        });
        backend_->responder("PATCH", "/crm/servicios/5/vincular-venta", 200, Json{{"idServicio", 5}});

        DatosVentaDesdeHoja datos;
        datos.descripcion = QStringLiteral("Hoja de trabajo #5");
        datos.idServicio = 5;
        datos.tipoHoja = QStringLiteral("CAMARAS");
        datos.materiales = QVariantList{materialHoja(QStringLiteral("cable"), 2)};
        // The task is kept and not awaited here, because it finishes when the window closes.
        // Waiting for it now would block the test before it could close anything.
        auto primera = CrearVentaDesdeCrmModal::mostrar(datos);
        QVERIFY(hastaQue([] { return paginaHojaAbierta() != nullptr; }));
        const QString tag = CrearVentaDesdeCrmModal::tagHoja(5);
        // The controller is registered under the hoja's tag. The material must have become a line
        // before closing, since closing without lines would not save a cotización.
        QVERIFY(hastaQue([&] {
            auto* c = buscarSiExiste<CrearVentaController>(tag);
            return c && c->lineas().value().size() == 1;
        }));
        // A second call for the same hoja while the first window is open finishes without an id.
        QVERIFY(!esperar(CrearVentaDesdeCrmModal::mostrar(datos)));

        // Closing runs the whole chain: POST creates cotización 60, PATCH links it to servicio 5,
        // and the first task then yields 60.
        paginaHojaAbierta()->intentarCerrar();
        QCOMPARE(esperar(std::move(primera)), std::optional<qint64>(60));
        const auto ligas = backend_->peticiones("PATCH", "/crm/servicios/5/vincular-venta");
        QCOMPARE(ligas.size(), 1);
        QCOMPARE(json::leerEntero(ligas.first().json(), "idVenta"), 60);
        // Medio segundo y un fotograma después se suelta lo de la hoja.
        QVERIFY(hastaQue([] { return !CrearVentaDesdeCrmModal::abierta(5); }, 3000));
        // Both entries under the tag must be gone, so that opening hoja 5 again does not find the
        // previous document's state.
        QVERIFY(!registrado<CrearVentaController>(tag));
        QVERIFY(!registrado<VentaLineasService>(tag));
    }
};

NUVRA_PRUEBA(PruebaCrearVentaHoja)

#include "prueba_crear_venta_hoja.moc"
