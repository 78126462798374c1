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
#include "core/ui/ventana_prueba.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/flota/documentos_servicio_flota.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_detalle_tab.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kDocumentos9 = QStringLiteral("/flota/unidades/1/servicios/9/documentos");

FlotaDocumentoPendiente pendienteDoc(const QString& nombre) {
    return {nombre, QByteArray("bytes"), QStringLiteral("OTRO"), QStringLiteral("Factura")};
}

using RespuestaIdentificar = std::optional<std::optional<QList<FlotaDocumentoPendiente>>>;

QCoro::Task<> identificarEn(RespuestaIdentificar* r, QWidget* contexto) {
    QList<FlotaDocumentoPendiente> docs{pendienteDoc(QStringLiteral("a.jpg"))};
    *r = co_await identificarDocumentosPendientes(contexto, std::move(docs));
}

} // namespace

class PruebaFlotaDocumentos : public QObject, protected MontajeCliente {
    Q_OBJECT

    FlotaController& controlador() {
        auto& c = ponerControladorFlota(*backend_);
        backend_->responder("GET", "/flota/unidades/1", 200, Json{{"idUnidad", 1}, {"nombre", "Versa"}});
        return c;
    }

    std::unique_ptr<QWidget> ventana_;
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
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
        abiertas_.clear();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        archivos_->alAbrirUrl = [this](const QUrl& u) {
            abiertas_ << u;
            return true;
        };
        PlataformaArchivos::reemplazar(archivos_);
    }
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
        QTest::newRow("nota en minúsculas") << Json{{"tipoDocumento", "nota_servicio "}, {"nombreOriginal", "a.jpg"}}
                                            << QStringLiteral("a.jpg") << QStringLiteral("Nota de servicio") << false;
        QTest::newRow("sin tipo ni nombre") << Json{{"caption", "  "}} << QStringLiteral("Documento")
                                            << QStringLiteral("Otro") << false;
        QTest::newRow("con descripción")
            << Json{{"caption", " Factura "}, {"tipoDocumento", "COMPROBANTE_MATERIAL"}, {"nombreOriginal", "f.PDF"}}
            << QStringLiteral("Factura") << QStringLiteral("Comprobante de material · f.PDF") << true;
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
        QTest::addColumn<QString>("aviso");
        QTest::newRow("web") << QStringLiteral(" https://x.mx/a.pdf ") << QString();
        QTest::newRow("vacía") << QStringLiteral("  ") << QStringLiteral("Documento sin URL");
        QTest::newRow("archivo local") << QStringLiteral("file:///etc/passwd") << QStringLiteral("URL inválida");
        QTest::newRow("otro esquema") << QStringLiteral("javascript:alert(1)") << QStringLiteral("URL inválida");
        QTest::newRow("sin esquema") << QStringLiteral("no es url") << QStringLiteral("URL inválida");
    }
    void abrirDireccion() {
        QFETCH(QString, url);
        QFETCH(QString, aviso);
        abrirUrlDocumentoServicio(url);
        if (aviso.isEmpty()) {
            QCOMPARE(abiertas_.size(), 1);
            QCOMPARE(abiertas_.first().toString(), url.trimmed());
        } else {
            QVERIFY(abiertas_.isEmpty());
            QCOMPARE(mensajeDelAviso(), aviso);
        }
    }

    void sistemaNoLoAbre() {
        archivos_->alAbrirUrl = [](const QUrl&) { return false; };
        abrirUrlDocumentoServicio(QStringLiteral("https://x.mx/a.pdf"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir el documento"));
    }

    // Un PDF (aunque su dirección traiga consulta) sale al sistema; una foto va al visor con
    // "servicio_" y su id o, sin id, la etiqueta del servicio.
    void abrirDocumento() {
        lanzar(abrirDocumentoServicio(Json{{"accessUrl", "https://x.mx/n.pdf?x=1"}}, QStringLiteral("Afinación")));
        QCOMPARE(abiertas_.size(), 1);
        QCOMPARE(abiertas_.first().toString(), QStringLiteral("https://x.mx/n.pdf?x=1"));
        QVERIFY(!qobject_cast<VisorImagenDialogo*>(DialogoKit::tope()));

        QCOMPARE(nombreBaseDocumentoServicio(Json{{"accessUrl", "https://x.mx/f.jpg"}}, QStringLiteral("Afinación")),
                 QStringLiteral("servicio_Afinación"));
        QCOMPARE(nombreBaseDocumentoServicio(Json{{"idDocumento", 7}}, QStringLiteral("Afinación")),
                 QStringLiteral("servicio_7"));
        lanzar(abrirDocumentoServicio(Json{{"accessUrl", "https://x.mx/f.jpg"}}, QStringLiteral("Afinación")));
        QVERIFY(hastaQue([] { return qobject_cast<VisorImagenDialogo*>(DialogoKit::tope()) != nullptr; }));
        QCOMPARE(abiertas_.size(), 1);
    }

    // La primera falla corta: lo anterior queda, lo siguiente no se manda y no se recarga.
    void subidaHastaLaPrimeraFalla() {
        auto& c = controlador();
        int n = 0;
        backend_->responderCon("POST", kDocumentos9, [&n](const PeticionRecibida&) {
            return RespuestaFalsa::json(++n == 2 ? 500 : 200, Json{{"mensaje", "disco lleno"}});
        });
        esperar(c.agregarDocumentosAServicio(
            {pendienteDoc(QStringLiteral("a.jpg")), pendienteDoc(QStringLiteral("b.jpg")),
             pendienteDoc(QStringLiteral("c.pdf"))},
            9, 1));
        const auto subidas = backend_->peticiones("POST", kDocumentos9);
        QCOMPARE(subidas.size(), 2);
        for (const auto& parte : subidas.last().partes())
            QVERIFY(parte.nombreArchivo != u"c.pdf");
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se subieron los documentos: disco lleno (HTTP 500)"));
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 0);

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
        QCOMPARE(backend_->cuantas("GET", "/flota/unidades/1"), 0);
    }

    // Sin red, ocultar queda en la cola y el aviso es el de la cola, sin el prefijo de falla.
    void ocultarSinRedQuedaEnCola() {
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_flota_documentos.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiFlotaService>(QString(), true);
        servicio<ApiFlotaService>();
        auto& c = controlador();
        buscar<ConnectivityService>().online = false;
        esperar(c.ocultarDocumentoServicio(5, 9, 1));
        QVERIFY2(mensajeDelAviso().endsWith(QStringLiteral("guardado sin conexión. Se enviará al volver internet.")),
                 qPrintable(mensajeDelAviso()));
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se eliminó")));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
    }

    // Desde la tarjeta del servicio: su borde derecho abre la página; "Quitar" oculta sin
    // preguntar y la cierra. Un documento sin id no hace nada y la página sigue.
    void paginaDesdeElDetalle() {
        auto& c = controlador();
        backend_->responder("PATCH", kDocumentos9 + QStringLiteral("/5/ocultar"), 200, Json::object());
        const Json servicio{{"idServicio", "9"},
                            {"etiqueta", "Afinación"},
                            {"documentos", Json::array({Json{{"idDocumento", 0}, {"caption", "Sin id"}},
                                                        Json{{"idDocumento", "5"}, {"caption", "Factura"}}, 3})}};
        c.unidadSeleccionada = std::optional<Json>(Json{{"idUnidad", 1}, {"servicios", Json::array({servicio})}});
        auto* tab = new DetalleTab(c, {}, ventana_.get());
        tab->resize(ventana_->size());
        tab->show();
        QListView* lista = nullptr;
        QVERIFY(hastaQue([&] { return (lista = tab->findChild<QListView*>(QStringLiteral("listaServiciosUnidad"))); }));
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->visualRect(lista->model()->index(0, 0)).width() > 0; }));
        const QRect r = lista->visualRect(lista->model()->index(0, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.top() + 20));
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = qobject_cast<PaginaModal*>(DialogoKit::tope())); }));
        QVERIFY(pagina->findChild<QWidget*>(QStringLiteral("documentosServicio")));
        QVERIFY(!pagina->findChild<QWidget*>(QStringLiteral("documento2")));
        QPointer<PaginaModal> pp(pagina);

        const auto quitar = pagina->findChildren<QPushButton*>(QStringLiteral("quitarDocumento"));
        QCOMPARE(quitar.size(), 2);
        QTest::mouseClick(quitar.at(0), Qt::LeftButton);
        QTest::qWait(0);
        QVERIFY(pp);
        QCOMPARE(backend_->cuantas("PATCH", kDocumentos9 + QStringLiteral("/0/ocultar")), 0);
        QTest::mouseClick(quitar.at(1), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return pp.isNull() || !pp->isVisible(); }));
        QCOMPARE(backend_->cuantas("PATCH", kDocumentos9 + QStringLiteral("/5/ocultar")), 1);
    }

    // Sin id de servicio la página no abre; cancelar la identificación no da nada.
    void sinIdNoAbreYCancelarNoSube() {
        auto& c = controlador();
        esperar(verDocumentosServicio(c, 1, Json{{"documentos", Json::array({Json{{"idDocumento", 1}}})}},
                                      ventana_.get()));
        QVERIFY(!DialogoKit::tope());

        const auto vacia = esperar(identificarDocumentosPendientes(ventana_.get(), {}));
        QVERIFY(vacia && vacia->isEmpty());
        RespuestaIdentificar r;
        lanzar(identificarEn(&r, ventana_.get()));
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = qobject_cast<PaginaModal*>(DialogoKit::tope())); }));
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("cancelarIdentificar")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return r.has_value(); }));
        QVERIFY(!r->has_value());
    }
};

NUVRA_PRUEBA(PruebaFlotaDocumentos)
#include "prueba_flota_documentos.moc"
