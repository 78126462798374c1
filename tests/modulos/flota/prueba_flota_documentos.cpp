/*
 * Tests the documents attached to a service of a fleet unit: how they are labelled, opened,
 * uploaded and hidden, and the buttons that lead to them from the unit's detail list. The fake
 * backend records requests and the fake file platform records the addresses handed to the system,
 * so a test acts through a function, the controller or a click and then checks those records and
 * the banner. Adding files runs through a chain of dialogs (type, origin, picker, identification)
 * before the controller uploads them one by one and reloads the unit. Dialogs open asynchronously,
 * so the tests wait for them to come to the top before touching them.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/flota/documentos_servicio_flota.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_detalle_tab.h"
#include "modulos/flota/formulario_bitacora_flota.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QListView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Upload route of service 9 in unit 1; the hide requests add the document id and "/ocultar" to it.
const QString kDocumentos9 = QStringLiteral("/flota/unidades/1/servicios/9/documentos");

FlotaDocumentoPendiente pendienteDoc(const QString& nombre) {
    return {nombre, QByteArray("bytes"), QStringLiteral("OTRO"), QStringLiteral("Factura")};
}

using RespuestaIdentificar = std::optional<std::optional<QList<FlotaDocumentoPendiente>>>;

// Null when nothing is open or when the top dialog is of another class, which lets it be used
// directly as a waiting condition.
PaginaModal* paginaArribaDoc() {
    return qobject_cast<PaginaModal*>(DialogoKit::tope());
}

// Toca la opción `codigo` del diálogo de opciones `dialogo` cuando aparece arriba.
bool elegirOpcionDoc(const QString& dialogo, const QString& codigo) {
    // The condition both stores the top dialog and checks its name, so the pointer used below is
    // the dialog that was waited for. A dialog that does not come up or an option that is missing
    // gives false, and the caller's QVERIFY fails there instead of on a null pointer.
    DialogoKit* d = nullptr;
    if (!hastaQue([&] { return (d = DialogoKit::tope()) && d->objectName() == dialogo; })) return false;
    auto* b = d->findChild<QPushButton*>(QStringLiteral("opcion_") + codigo);
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// Wraps the task so its result can be watched from outside. The outer optional stays empty until
// the task ends; the inner one tells an accepted list from a cancelled dialog. The target must
// outlive the coroutine, which writes to it after resuming.
QCoro::Task<> identificarEn(RespuestaIdentificar* r, QWidget* contexto) {
    QList<FlotaDocumentoPendiente> docs{pendienteDoc(QStringLiteral("a.jpg"))};
    auto tarea = identificarDocumentosPendientes(contexto, std::move(docs));
    *r = co_await std::move(tarea);
}

} // namespace

// The fixture repeats for each test function and table row, and QtTest uses the same object for
// all of them, so the members below have to be reset in init.
class PruebaFlotaDocumentos : public QObject, protected MontajeCliente {
    Q_OBJECT

    FlotaController& controlador() {
        auto& c = ponerControladorFlota(*backend_);
        // Answer to the reload of the unit. Its count tells whether an operation ended in a
        // reload: 1 after a full success, 0 after a failure.
        backend_->responder("GET", "/flota/unidades/1", 200, Json{{"idUnidad", 1}, {"nombre", "Versa"}});
        return c;
    }

    // Builds the tab as a child of the window, which deletes it in cleanup, and runs pending
    // events once so that showing and layout have begun when the caller starts searching for
    // widgets.
    DetalleTab* mostrarDetalle(FlotaController& c) {
        auto* tab = new DetalleTab(c, {}, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        QCoreApplication::processEvents();
        return tab;
    }

    // Parent of the tabs and context of the dialogs, so it has to exist for the whole test.
    std::unique_ptr<QWidget> ventana_;
    // Shared with the installed platform, so a test can still change the chosen files or the
    // behaviour on opening an address.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    // Addresses handed to the system, in order; an empty list proves that nothing left the
    // program.
    QList<QUrl> abiertas_;

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(480, 640);
        ventana_->show();
        montarBackend();
        instalarRelojFalso();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
        // Without this, an address opened by an earlier test would still be counted here.
        abiertas_.clear();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        // Records the address and answers true, meaning the system accepted it. The lambda
        // captures the fixture, which is one reason for taking the fake out in cleanup.
        archivos_->alAbrirUrl = [this](const QUrl& u) {
            abiertas_ << u;
            return true;
        };
        PlataformaArchivos::reemplazar(archivos_);
    }
    // Dialogs and banner go before the window they are shown on, and the backend goes last, after
    // the widgets that could still use it.
    void cleanup() {
        borrarDialogosPrueba();
        AppBanner::cerrarActual();
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Título, subtítulo y si es PDF, por lo que trae el registro.
    void comoSeMuestra_data() {
        QTest::addColumn<Json>("documento");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<bool>("pdf");
        // The type matches despite the lower case and the trailing space. With no caption the file
        // name becomes the title, so the subtitle holds just the type and does not repeat the
        // name.
        QTest::newRow("nota en minúsculas") << Json{{"tipoDocumento", "nota_servicio "}, {"nombreOriginal", "a.jpg"}}
                                            << QStringLiteral("a.jpg") << QStringLiteral("Nota de servicio") << false;
        // A caption of spaces counts as missing; with no name either, both texts fall back to
        // generic ones.
        QTest::newRow("sin tipo ni nombre") << Json{{"caption", "  "}} << QStringLiteral("Documento")
                                            << QStringLiteral("Otro") << false;
        // Here the trimmed caption is the title, so the file name moves to the subtitle, after the
        // type. ".PDF" in capitals still counts as a PDF.
        QTest::newRow("con descripción")
            << Json{{"caption", " Factura "}, {"tipoDocumento", "COMPROBANTE_MATERIAL"}, {"nombreOriginal", "f.PDF"}}
            << QStringLiteral("Factura") << QStringLiteral("Comprobante de material · f.PDF") << true;
        // The extension is looked for in the path of the address, before the "?". The next row is
        // the opposite case: "a.pdf" appears just in the query and the document is not a PDF.
        QTest::newRow("pdf con consulta") << Json{{"accessUrl", "https://x.mx/doc.PDF?x=1"}}
                                          << QStringLiteral("Documento") << QStringLiteral("Otro") << true;
        QTest::newRow("pdf solo en la consulta") << Json{{"accessUrl", "https://x.mx/foto.jpg?f=a.pdf"}}
                                                 << QStringLiteral("Documento") << QStringLiteral("Otro") << false;
    }
    void comoSeMuestra() {
        QFETCH(Json, documento);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        QFETCH(bool, pdf);
        QCOMPARE(tituloDocumentoServicio(documento), titulo);
        QCOMPARE(subtituloDocumentoServicio(documento), subtitulo);
        QCOMPARE(documentoServicioEsPdf(documento), pdf);
    }

    // Solo http y https salen al sistema; lo demás se avisa y no se entrega.
    void abrirDireccion_data() {
        QTest::addColumn<QString>("url");
        // An empty text means that the address should be opened and no banner is expected.
        QTest::addColumn<QString>("aviso");
        QTest::newRow("web") << QStringLiteral(" https://x.mx/a.pdf ") << QString();
        // Blank text has its own message, different from that of an address that is present but
        // not accepted.
        QTest::newRow("vacía") << QStringLiteral("  ") << QStringLiteral("Documento sin URL");
        QTest::newRow("archivo local") << QStringLiteral("file:///etc/passwd") << QStringLiteral("URL inválida");
        QTest::newRow("otro esquema") << QStringLiteral("javascript:alert(1)") << QStringLiteral("URL inválida");
        QTest::newRow("sin esquema") << QStringLiteral("no es url") << QStringLiteral("URL inválida");
    }
    void abrirDireccion() {
        QFETCH(QString, url);
        QFETCH(QString, aviso);
        abrirUrlDocumentoServicio(url);
        // The two outcomes exclude each other: either exactly one address goes out, without its
        // outer spaces, or none does and the banner says why.
        if (aviso.isEmpty()) {
            QCOMPARE(abiertas_.size(), 1);
            QCOMPARE(abiertas_.first().toString(), url.trimmed());
        } else {
            QVERIFY(abiertas_.isEmpty());
            QCOMPARE(mensajeDelAviso(), aviso);
        }
    }

    void sistemaNoLoAbre() {
        // Replaces the handler from init with one that reports failure, so a valid address passes
        // the checks and is then refused by the system.
        archivos_->alAbrirUrl = [](const QUrl&) { return false; };
        abrirUrlDocumentoServicio(QStringLiteral("https://x.mx/a.pdf"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir el documento"));
    }

    // Un PDF (aunque su dirección traiga consulta) sale al sistema; una foto va al visor con
    // "servicio_" y su id o, sin id, la etiqueta del servicio.
    void abrirDocumento() {
        // The address goes out whole, with its query, and no image viewer opens for it.
        lanzar(abrirDocumentoServicio(Json{{"accessUrl", "https://x.mx/n.pdf?x=1"}}, QStringLiteral("Afinación")));
        QCOMPARE(abiertas_.size(), 1);
        QCOMPARE(abiertas_.first().toString(), QStringLiteral("https://x.mx/n.pdf?x=1"));
        QVERIFY(!qobject_cast<VisorImagenDialogo*>(DialogoKit::tope()));

        // The base name uses the service label when the document has no id, and the id when it has
        // one: "servicio_Afinación" against "servicio_7".
        QCOMPARE(nombreBaseDocumentoServicio(Json{{"accessUrl", "https://x.mx/f.jpg"}}, QStringLiteral("Afinación")),
                 QStringLiteral("servicio_Afinación"));
        QCOMPARE(nombreBaseDocumentoServicio(Json{{"idDocumento", 7}}, QStringLiteral("Afinación")),
                 QStringLiteral("servicio_7"));
        lanzar(abrirDocumentoServicio(Json{{"accessUrl", "https://x.mx/f.jpg"}}, QStringLiteral("Afinación")));
        QVERIFY(hastaQue([] { return qobject_cast<VisorImagenDialogo*>(DialogoKit::tope()) != nullptr; }));
        // The count is still the 1 left by the PDF, so the photo went to the viewer without also
        // being sent to the system.
        QCOMPARE(abiertas_.size(), 1);
    }

    // La primera falla corta: lo anterior queda, lo siguiente no se manda y no se recarga.
    void subidaHastaLaPrimeraFalla() {
        auto& c = controlador();
        // Captured by reference and raised on each upload, so the second one gets the 500. The
        // message travels in every answer, but it shows up in the banner through the failed one.
        int n = 0;
        backend_->responderCon("POST", kDocumentos9, [&n](const PeticionRecibida&) {
            return RespuestaFalsa::json(++n == 2 ? 500 : 200, Json{{"mensaje", "disco lleno"}});
        });
        esperar(c.agregarDocumentosAServicio(
            {pendienteDoc(QStringLiteral("a.jpg")), pendienteDoc(QStringLiteral("b.jpg")),
             pendienteDoc(QStringLiteral("c.pdf"))},
            9, 1));
        const auto subidas = backend_->peticiones("POST", kDocumentos9);
        // Two requests for three files: a.jpg was stored, b.jpg failed and c.pdf was not tried.
        // This differs from uploads made while creating a service, where the remaining files are
        // still attempted.
        QCOMPARE(subidas.size(), 2);
        for (const auto& parte : subidas.last().partes())
            QVERIFY(parte.nombreArchivo != u"c.pdf");
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se subieron los documentos: disco lleno (HTTP 500)"));
        // There is no reload after the failure, even though the first file did reach the server.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 0);

        // Replaces the counting handler, so both files of the second round are accepted; this time
        // the banner counts them and one reload follows.
        backend_->responder("POST", kDocumentos9, 200, Json::object());
        esperar(c.agregarDocumentosAServicio({pendienteDoc(QStringLiteral("a.jpg")), pendienteDoc(QStringLiteral("b.jpg"))},
                                             9, 1));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Se agregaron 2 documento(s)"));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
    }

    void ocultarFalla() {
        auto& c = controlador();
        backend_->responder("PATCH", kDocumentos9 + QStringLiteral("/5/ocultar"), 404, Json{{"mensaje", "no existe"}});
        esperar(c.ocultarDocumentoServicio(5, 9, 1));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se eliminó el documento: no existe (HTTP 404)"));
        // A failed hide leaves the unit on screen as it was, with no reload.
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 0);
    }

    // Sin red, ocultar queda en la cola y el aviso es el de la cola, sin el prefijo de falla.
    void ocultarSinRedQuedaEnCola() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota_documentos.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        // The factory is set before the service is taken out of the registry and registered again,
        // because the instance made in init predates it.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
        auto& c = controlador();
        buscar<ConnectivityService>().online = false;
        esperar(c.ocultarDocumentoServicio(5, 9, 1));
        // Checks the end of the text, since the queue puts something of its own before it.
        QVERIFY2(mensajeDelAviso().endsWith(QStringLiteral("guardado sin conexión. Se enviará al volver internet.")),
                 qPrintable(mensajeDelAviso()));
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se eliminó")));
        // One row waits in the outbox: hiding a document can be sent later, unlike saving a
        // service, which is not queued.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
    }

    // Los botones de la tarjeta: editar solo con id; documentos con documentos o con id, y
    // su globo cuenta solo los documentos que son objetos.
    void botonesDeLaTarjeta_data() {
        // The last column is the accessible description of the row, which lists the buttons it
        // offers separated by commas.
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("documentos");
        QTest::addColumn<QString>("acciones");
        QTest::newRow("guardado sin documentos") << Json{{"idServicio", "9"}} << true << true
                                                 << QStringLiteral("Editar bitácora, Documentos (0)");
        // Three entries, of which the number 3 is not an object. The empty object does count,
        // hence 2.
        QTest::newRow("guardado con documentos")
            << Json{{"idServicio", 9}, {"documentos", Json::array({Json{{"idDocumento", 1}}, 3, Json::object()})}}
            << true << true << QStringLiteral("Editar bitácora, Documentos (2)");
        // "x" cannot be read as an id, so there is no editing, yet the existing documents are
        // enough to keep their button.
        QTest::newRow("sin id con documentos")
            << Json{{"idServicio", "x"}, {"documentos", Json::array({Json{{"idDocumento", 1}}})}} << false << true
            << QStringLiteral("Documentos (1)");
        // An id of 0 is the same as none, and a "documentos" that is not a list counts as empty,
        // so the row offers nothing.
        QTest::newRow("sin id ni documentos") << Json{{"idServicio", 0}, {"documentos", "no es lista"}} << false
                                              << false << QString();
    }
    void botonesDeLaTarjeta() {
        QFETCH(Json, servicio);
        QFETCH(bool, editable);
        QFETCH(bool, documentos);
        QFETCH(QString, acciones);
        QCOMPARE(DetalleTab::servicioEditable(servicio), editable);
        QCOMPARE(DetalleTab::servicioConBotonDocumentos(servicio), documentos);
        auto& c = controlador();
        // The same service also goes through the real list, to check that the drawn row agrees
        // with the two static functions.
        c.unidadSeleccionada = std::optional<Json>(Json{{"idUnidad", 1}, {"servicios", Json::array({servicio})}});
        auto* tab = mostrarDetalle(c);
        QListView* lista = nullptr;
        QVERIFY(hastaQue([&] { return (lista = tab->findChild<QListView*>(QStringLiteral("listaServiciosUnidad"))); }));
        QCOMPARE(lista->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), acciones);
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        using Boton = DetalleTab::BotonServicio;
        // A button that is not offered has an empty zone, so no click can fall on it.
        QCOMPARE(DetalleTab::zonaBotonServicio(fila, editable, documentos, Boton::editar).isEmpty(), !editable);
        QCOMPARE(DetalleTab::zonaBotonServicio(fila, editable, documentos, Boton::documentos).isEmpty(), !documentos);
        // La tarjeta de un servicio sin id no se toca.
        QCOMPARE(DetalleTab::botonServicioEn(fila, servicio, QPoint(fila.left() + 60, fila.top() + 12)),
                 editable ? Boton::tarjeta : Boton::ninguno);
    }

    // En la lista: tocar la tarjeta sin id no abre nada; su botón de documentos tampoco (la
    // página no abre sin id). La tarjeta guardada abre el formulario al tocarla, con su
    // lápiz y con el teclado; su clip abre los documentos. Cada botón dice qué hace.
    void tarjetasDeLaBitacora() {
        auto& c = controlador();
        // Row 0 has documents but no id, and row 1 has an id as text but no documents, so between
        // them they cover the touch that does nothing and the one that opens.
        const Json sinId{{"etiqueta", "Importado"}, {"documentos", Json::array({Json{{"idDocumento", 2}}})}};
        const Json guardado{{"idServicio", "9"}, {"etiqueta", "Afinación"}};
        c.unidadSeleccionada =
            std::optional<Json>(Json{{"idUnidad", 1}, {"servicios", Json::array({sinId, guardado})}});
        auto* tab = mostrarDetalle(c);
        QListView* lista = nullptr;
        QVERIFY(hastaQue([&] { return (lista = tab->findChild<QListView*>(QStringLiteral("listaServiciosUnidad"))); }));
        // Until the list is laid out the rectangle of a row can have no width, and clicks computed
        // from it would miss. Row 1 is the last one, so once it has a size the rows can be used.
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->visualRect(lista->model()->index(1, 0)).width() > 0; }));
        using Boton = DetalleTab::BotonServicio;
        const QRect fila0 = lista->visualRect(lista->model()->index(0, 0));
        const QRect fila1 = lista->visualRect(lista->model()->index(1, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(fila0.left() + 60, fila0.top() + 12));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          DetalleTab::zonaBotonServicio(fila0, false, true, Boton::documentos).center());
        // An absence cannot be waited for with a condition, so a dialog opened by mistake is given
        // 50 ms to appear before checking that there is none.
        QTest::qWait(50);
        QVERIFY(!DialogoKit::tope());

        const QRect editar = DetalleTab::zonaBotonServicio(fila1, true, true, Boton::editar);
        const QRect documentos = DetalleTab::zonaBotonServicio(fila1, true, true, Boton::documentos);
        // The zones must not overlap, or a click near the edge could open the wrong page.
        QVERIFY(editar.right() < documentos.left());
        for (const auto& [zona, texto] : {std::pair{editar, QStringLiteral("Editar bitácora")},
                                          std::pair{documentos, QStringLiteral("Documentos")}}) {
            // The buttons are painted zones and not widgets, so the tooltip is asked for by
            // sending the help event to the viewport at the centre of each zone.
            QHelpEvent ayuda(QEvent::ToolTip, zona.center(), lista->viewport()->mapToGlobal(zona.center()));
            QCoreApplication::sendEvent(lista->viewport(), &ayuda);
            QCOMPARE(QToolTip::text(), texto);
        }

        // Runs one way of opening the form and reports whether it opened for editing. The name is
        // read before closing, because the page may be gone afterwards, and it waits until no
        // dialog is left so the next way starts from the bare list.
        const auto abreFormulario = [&](auto tocar) {
            tocar();
            PaginaModal* p = nullptr;
            if (!hastaQue([&] { return (p = paginaArribaDoc()); })) return false;
            const bool esEdicion = p->accessibleName() == u"Editar bitácora";
            // Closes with an empty value, which carries no form data, so nothing is saved.
            p->cerrarCon(std::any());
            hastaQue([] { return !DialogoKit::tope(); });
            return esEdicion;
        };
        QVERIFY(abreFormulario([&] {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(fila1.left() + 60, fila1.top() + 12));
        }));
        QVERIFY(abreFormulario([&] { QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, editar.center()); }));
        QVERIFY(abreFormulario([&] {
            // Keys go to the widget with focus and act on the current row, so both are set before
            // pressing Right and Return.
            lista->setFocus();
            lista->setCurrentIndex(lista->model()->index(1, 0));
            QTest::keyClick(lista, Qt::Key_Right);
            QTest::keyClick(lista, Qt::Key_Return);
        }));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, documentos.center());
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = paginaArribaDoc()); }));
        QCOMPARE(pagina->accessibleName(), QStringLiteral("Documentos · Afinación"));
        QVERIFY(pagina->findChild<QWidget*>(QStringLiteral("sinDocumentos")));
    }

    // "Quitar" oculta sin preguntar y cierra la página; un documento sin id no hace nada y la
    // página sigue.
    void quitarDesdeLaPagina() {
        auto& c = controlador();
        backend_->responder("PATCH", kDocumentos9 + QStringLiteral("/5/ocultar"), 200, Json::object());
        // Three entries: one with id 0, one with the id as text, and one that is not an object and
        // must not get a row.
        const Json servicio{{"idServicio", "9"},
                            {"etiqueta", "Afinación"},
                            {"documentos", Json::array({Json{{"idDocumento", 0}, {"caption", "Sin id"}},
                                                        Json{{"idDocumento", "5"}, {"caption", "Factura"}}, 3})}};
        lanzar(verDocumentosServicio(c, 1, servicio, ventana_.get()));
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = paginaArribaDoc()); }));
        QVERIFY(pagina->findChild<QWidget*>(QStringLiteral("documentosServicio")));
        // Rows are numbered from 0, so two valid documents give no "documento2".
        QVERIFY(!pagina->findChild<QWidget*>(QStringLiteral("documento2")));
        // Becomes null by itself if the page is destroyed, so it can be checked after the click
        // that closes it.
        QPointer<PaginaModal> pp(pagina);

        const auto quitar = pagina->findChildren<QPushButton*>(QStringLiteral("quitarDocumento"));
        QCOMPARE(quitar.size(), 2);
        QTest::mouseClick(quitar.at(0), Qt::LeftButton);
        // Lets pending events run, so that a close triggered by the first click would have
        // happened before the page is checked.
        QTest::qWait(0);
        QVERIFY(pp);
        QCOMPARE(backend_->cuantas("PATCH", kDocumentos9 + QStringLiteral("/0/ocultar")), 0);
        QTest::mouseClick(quitar.at(1), Qt::LeftButton);
        // A closed page may be already deleted or just hidden at this moment; either is accepted.
        QVERIFY(hastaQue([&] { return pp.isNull() || !pp->isVisible(); }));
        QCOMPARE(backend_->cuantas("PATCH", kDocumentos9 + QStringLiteral("/5/ocultar")), 1);
    }

    // Agregar de punta a punta: tipo, origen, el selector (el de más de 10 MB se deja fuera con
    // su aviso), la identificación (que no sigue con una descripción en blanco y conserva lo
    // escrito), la subida de cada archivo con su tipo y descripción, el aviso y la recarga.
    void agregarDocumentosDePuntaAPunta() {
        auto& c = controlador();
        backend_->responder("POST", kDocumentos9, 200, Json::object());
        QTemporaryDir dir;
        // Writes one byte and then sets the size with resize, which gives a file of an exact
        // length without building its content in memory. The file closes when the lambda returns.
        const auto archivo = [&](const QString& nombre, qint64 tamano) {
            QFile f(dir.filePath(nombre));
            f.open(QIODevice::WriteOnly);
            f.write("x");
            f.resize(tamano);
            return dir.filePath(nombre);
        };
        // The limit is tested on both sides: one byte more is left out, exactly the limit is kept.
        archivos_->elegidos = {archivo(QStringLiteral("factura.jpg"), 10),
                               archivo(QStringLiteral("grande.pdf"), kMaximoBytesDocumentoFlota + 1),
                               archivo(QStringLiteral("nota.PDF"), kMaximoBytesDocumentoFlota)};
        lanzar(verDocumentosServicio(c, 1, Json{{"idServicio", 9}, {"etiqueta", "Afinación"}}, ventana_.get()));
        PaginaModal* documentos = nullptr;
        QVERIFY(hastaQue([&] { return (documentos = paginaArribaDoc()); }));
        QPointer<PaginaModal> pd(documentos);
        QTest::mouseClick(documentos->findChild<QPushButton*>(QStringLiteral("agregarDocumento")), Qt::LeftButton);
        // The dialogs come one after another, and each choice brings up the next, so the order of
        // these two lines is that of the flow.
        QVERIFY(elegirOpcionDoc(QStringLiteral("tipoDocumentoNuevo"), QStringLiteral("NOTA_SERVICIO")));
        QVERIFY(elegirOpcionDoc(QStringLiteral("origenDocumentoNuevo"), QStringLiteral("archivo")));

        PaginaModal* identificar = nullptr;
        // Checks the name as well, since the documents page is also a page of this class and could
        // be on top for a moment.
        QVERIFY(hastaQue([&] {
            identificar = paginaArribaDoc();
            return identificar && identificar->accessibleName() == u"Identificar documentos";
        }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("grande.pdf: máximo 10 MB"));
        // Two cards for three chosen files, both starting with the type picked in the first
        // dialog.
        const auto tipos = identificar->findChildren<QComboBox*>(QStringLiteral("tipoPendiente"));
        QCOMPARE(tipos.size(), 2);
        for (auto* t : tipos)
            QCOMPARE(t->currentData().toString(), QStringLiteral("NOTA_SERVICIO"));
        // Changes just the first card, so the uploads can show that the type is kept per document
        // and not for the whole batch.
        tipos.at(0)->setCurrentIndex(tipos.at(0)->findData(QStringLiteral("COMPROBANTE_MATERIAL")));
        const auto descripciones = camposFlotaEn(identificar, QStringLiteral("descripcionPendiente"));
        QCOMPARE(descripciones.size(), 2);

        auto* continuar = identificar->findChild<QPushButton*>(QStringLiteral("continuarIdentificar"));
        teclearCampoFlota(descripciones.at(0), QStringLiteral("Factura Monroe"));
        teclearCampoFlota(descripciones.at(1), QStringLiteral("   "));
        // Removes the size notice, so the message read after the click can only come from that
        // click.
        AppBanner::cerrarActual();
        QTest::mouseClick(continuar, Qt::LeftButton);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Completa la identificación de cada documento"));
        QCOMPARE(paginaArribaDoc(), identificar);
        QCOMPARE(descripciones.at(0)->texto(), QStringLiteral("Factura Monroe"));
        // One blank description holds back the whole batch: not even the complete document has
        // been sent.
        QCOMPARE(backend_->cuantas("POST", kDocumentos9), 0);

        teclearCampoFlota(descripciones.at(1), QStringLiteral("Nota del taller"));
        QTest::mouseClick(continuar, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return mensajeDelAviso() == u"Se agregaron 2 documento(s)"; }));
        QVERIFY(pd.isNull() || !pd->isVisible());
        const auto subidas = backend_->peticiones("POST", kDocumentos9);
        QCOMPARE(subidas.size(), 2);
        // Finds a part of the multipart body by name and returns a copy. If there is none it
        // returns an empty part, so the comparison fails with a readable difference.
        const auto parte = [](const PeticionRecibida& p, const QString& nombre) {
            for (const auto& pt : p.partes())
                if (pt.nombre == nombre) return pt;
            return PeticionRecibida::Parte{};
        };
        QCOMPARE(parte(subidas.at(0), QStringLiteral("file")).nombreArchivo, QStringLiteral("factura.jpg"));
        QCOMPARE(parte(subidas.at(0), QStringLiteral("caption")).datos, QByteArray("Factura Monroe"));
        QCOMPARE(parte(subidas.at(0), QStringLiteral("tipoDocumento")).datos, QByteArray("COMPROBANTE_MATERIAL"));
        QCOMPARE(parte(subidas.at(1), QStringLiteral("file")).nombreArchivo, QStringLiteral("nota.PDF"));
        // The file at the limit arrives complete, not cut.
        QCOMPARE(parte(subidas.at(1), QStringLiteral("file")).datos.size(), kMaximoBytesDocumentoFlota);
        QCOMPARE(parte(subidas.at(1), QStringLiteral("tipoDocumento")).datos, QByteArray("NOTA_SERVICIO"));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 1);
    }

    // Sin id de servicio la página no abre; cancelar la identificación no da nada.
    void sinIdNoAbreYCancelarNoSube() {
        auto& c = controlador();
        esperar(verDocumentosServicio(c, 1, Json{{"documentos", Json::array({Json{{"idDocumento", 1}}})}},
                                      ventana_.get()));
        QVERIFY(!DialogoKit::tope());

        // With nothing to identify the task ends by itself with an empty list; nobody operates a
        // dialog here. An empty list is an answer, different from the cancelled case below.
        const auto vacia = esperar(identificarDocumentosPendientes(ventana_.get(), {}));
        QVERIFY(vacia && vacia->isEmpty());
        RespuestaIdentificar r;
        lanzar(identificarEn(&r, ventana_.get()));
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = qobject_cast<PaginaModal*>(DialogoKit::tope())); }));
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("cancelarIdentificar")), Qt::LeftButton);
        // First waits for the task to have ended, then checks that it ended without a list, which
        // is how a cancellation is told from an empty result.
        QVERIFY(hastaQue([&] { return r.has_value(); }));
        QVERIFY(!r->has_value());
    }
};

// The class is declared with Q_OBJECT in a source file, so the .moc include after this line has to
// stay for the program to link.
NUVRA_PRUEBA(PruebaFlotaDocumentos)
#include "prueba_flota_documentos.moc"
