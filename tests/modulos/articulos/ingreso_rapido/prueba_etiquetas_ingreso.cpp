/*
 * Drives the quick stock entry dialog end to end against a scripted HTTP backend and checks its
 * label card, its shared classification and SAT blocks, and the order in which tags are saved. A
 * test first registers the role and permission codes, then opens the dialog, which runs as a
 * pending coroutine kept in the fixture while the test clicks through the screen. Cancelling or
 * saving completes that coroutine, and its result tells the two apart. Printing is verified on the
 * bytes that a fake network printer receives.
 */
#include "apoyo/impresora_loopback.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo_vista.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The SKU is in lower case here and the department is the one listed by the canned departments
// reply. There is no category, so a test that needs tag groups adds one itself.
Json articuloEtiquetaJson() {
    return Json{{"idArticulo", 7}, {"nombreArticulo", "Cámara domo"},
                {"sku", "cam-1"},  {"precioVenta", 100},
                {"stock", 10},     {"idDepartamento", 3}};
}

} // namespace

// La tarjeta de etiquetas en la entrada rápida que abre el catálogo.
class PruebaEtiquetasIngreso : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Pending result of the open dialog. It must stay alive while the test works on the screen,
    // because destroying it would drop the result that the test awaits at the end.
    std::optional<QCoro::Task<std::optional<IngresoStockRapidoConfirmacion>>> dialogo_;

    // Replaces the session's permissions. The tests call it before abrir() so that the screen is
    // built with these codes already in force.
    void capacidades(const QString& rol, const QStringList& codigos) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }
    // Starts the dialog without awaiting it, then polls until the screen is visible and its
    // controller has stopped loading. Returns null if that does not happen in time, so callers
    // check the pointer before using it.
    IngresoStockRapidoPantalla* abrir() {
        dialogo_.emplace(IngresoStockRapidoDialog::mostrar(
            ArticuloListaItem::fromJson(articuloEtiquetaJson()), ventana_.get()));
        IngresoStockRapidoPantalla* p = nullptr;
        if (!hastaQue([&] {
                return (p = visibleDeTipo<IngresoStockRapidoPantalla>()) && !p->controlador().cargando();
            }))
            return nullptr;
        return p;
    }
    // Closes through the cancel button and expects an empty result, which is how the dialog
    // reports that nothing was confirmed.
    void cerrar(IngresoStockRapidoPantalla* p) {
        p->findChild<QPushButton*>(QStringLiteral("cancelarIngresoRapido"))->click();
        QVERIFY(!esperar(std::move(*dialogo_)));
        dialogo_.reset();
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        // Suppliers come from this coroutine, which yields an empty list. A test that needs one
        // sets another loader before opening the dialog.
        r.crear<ArticuloIngresoRapidoService>().fijarCargadorProveedores(
            []() -> QCoro::Task<QList<ProveedorIngreso>> { co_return QList<ProveedorIngreso>{}; });
        // Default replies for the routes the dialog uses. A test can register the same route again
        // before abrir() to get other data, as the tag order test does with the article, the
        // categories and the tag groups.
        backend_->responder("GET", "/articulos/7", 200, articuloEtiquetaJson());
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({Json{{"idDepartamento", 3}, {"nombreDepartamento", "SEGURIDAD"}}}));
        backend_->responder("GET", "/categorias-articulo", 200, Json::array());
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/articulos/7/relacionados", 200, Json{{"relaciones", Json::array()}});
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        // Reports the SKU as not taken, so the availability check can end with a positive answer
        // and saving is not held back by a duplicate.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        ventana_ = abrirVentanaPrueba();
    }
    void cleanup() {
        // Lets queued print jobs finish before the window and the backend go away. The queue may
        // never have been created in a test that prints nothing, and then there is nothing to wait
        // for.
        QVERIFY(hastaQue([] {
            auto* c = buscarSiExiste<ColaImpresionService>();
            return !c || c->pendientes() == 0;
        }));
        ventana_.reset();
        desmontarBackend();
    }

    // "2" en la tarjeta: dos etiquetas de lo tecleado, en la impresora de etiquetas de red.
    void imprimeDosDeLoTecleado() {
        ImpresoraLoopback impresora;
        auto& ajustes = buscar<AppSettingsService>();
        // Points label printing at the local fake printer, using the port that the printer object
        // reports.
        ajustes.configEtiquetas = ConfigImpresoraEtiquetas{}.copyWith([&](auto& c) {
            c.tipo = QStringLiteral("RED");
            c.ip = QStringLiteral("127.0.0.1");
            c.puerto = impresora.puerto();
        });
        capacidades(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.articulos.etiquetas")});
        auto* p = abrir();
        QVERIFY(p);
        auto* tarjeta = p->findChild<TarjetaImprimirEtiquetas*>();
        QVERIFY(tarjeta);
        auto* nombre = p->findChild<QLineEdit*>(QStringLiteral("campoNombre"));
        // The new name is typed but never saved. The label must therefore carry "Cámara bala" from
        // the field and not "Cámara domo" from the loaded article.
        nombre->setText(QStringLiteral("Cámara bala"));
        tarjeta->findChild<QPushButton*>(QStringLiteral("cantidadRapidaEtiquetas2"))->click();
        tarjeta->findChild<QPushButton*>(QStringLiteral("imprimirEtiquetas"))->click();
        // Waiting for the connection to close, and not just to open, ensures the whole job has
        // arrived before its bytes are compared.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        // The article arrives with "cam-1" but the label is expected to show "CAM-1". The 2 is the
        // quantity picked with the quick button and the 7 is the article id.
        const DatosEtiquetaArticulo esperada{
            QStringLiteral("Cámara bala"), QStringLiteral("CAM-1"), QString(), 100.0, 2, 7};
        QCOMPARE(impresora.recibido(),
                 TsplEtiqueta::bloquesLote({esperada}, ajustes.configEtiquetas.value()).first());
        cerrar(p);
    }

    // Los bloques de clasificación y SAT son los compartidos de los formularios de artículo, y
    // las etiquetas se guardan en el orden en que se marcaron.
    void bloquesCompartidosYEtiquetasEnOrden() {
        capacidades(QStringLiteral("ADMINISTRADOR"), {});
        buscar<ArticuloIngresoRapidoService>().fijarCargadorProveedores([]() -> QCoro::Task<QList<ProveedorIngreso>> {
            co_return QList<ProveedorIngreso>{{4, QStringLiteral("Syscom")}};
        });
        Json articulo = articuloEtiquetaJson();
        // The ids have to agree for the tag group to apply: the article is in department 3 and
        // category 4, the category belongs to department 3, and the group below is tied to both.
        articulo["idCategoriaArticulo"] = 4;
        backend_->responder("GET", "/articulos/7", 200, articulo);
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3},
                                              {"nombreCategoria", "Cámaras"}}}));
        Json etiquetas = Json::array();
        // Tags are offered as 3, 7, 9 and later clicked as 9, 3, 7, so a result sorted by id or
        // left in list order would not pass.
        for (int id : {3, 7, 9})
            etiquetas.push_back(Json{{"idEtiqueta", id}, {"idGrupoEtiqueta", 1},
                                     {"nombreEtiqueta", QStringLiteral("Marca %1").arg(id).toStdString()}});
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({Json{{"idGrupoEtiqueta", 1}, {"nombreGrupo", "Marca"}, {"idDepartamento", 3},
                                              {"idCategoriaArticulo", 4}, {"etiquetas", etiquetas}}}));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(p->findChild<CamposSatFacturacion*>());
        QCOMPARE(p->controlador().errorCarga().value_or(QString()), QString());
        // The result of this wait is not checked. If it times out, the comparison that follows
        // fails and prints the number of blocks found.
        hastaQue([&] { return p->findChildren<ClasificacionIngresoArticulo*>().size() == 2; });
        QCOMPARE(p->findChildren<ClasificacionIngresoArticulo*>().size(), 2);
        SelectorEtiquetasArticulo* selector = nullptr;
        // Looks the selector up again on each poll and accepts it once it is visible and the chip
        // of tag 9 has a valid rectangle, meaning the tags have been laid out.
        QVERIFY(hastaQue([&] {
            selector = p->findChild<SelectorEtiquetasArticulo*>();
            return selector && selector->isVisible() && selector->rectChipEtiqueta(9).isValid();
        }));
        for (qint64 id : {9, 3, 7}) {
            QVERIFY(hastaQue([&] { return selector->rectChipEtiqueta(id).isValid(); }));
            const QRect chip = selector->rectChipEtiqueta(id);
            // Scrolling can move the chip inside the viewport. The first rectangle serves to find
            // the row, and the click asks for the rectangle again; reusing the old one could hit
            // another chip.
            selector->arbol()->scrollTo(selector->arbol()->indexAt(chip.center()));
            QTest::mouseClick(selector->arbol()->viewport(), Qt::LeftButton, {}, selector->rectChipEtiqueta(id).center());
            // The next click waits until the controller has recorded this one, which keeps the
            // selection order deterministic.
            QVERIFY(hastaQue([&] { return p->controlador().etiquetasSeleccionadasIds().contains(id); }));
            QCoreApplication::processEvents();
        }
        // Con la comprobación del SKU en curso no se guarda: se espera a que termine.
        QVERIFY(hastaQue([&] {
            auto& v = p->controlador().validacionSku();
            return v.skuDisponible().has_value() && !v.validandoSku();
        }));
        p->findChild<QPushButton*>(QStringLiteral("guardarIngresoRapido"))->click();
        QVERIFY(hastaQue([&] { return p->controlador().cerrado(); }, 10000));
        // A confirmed save yields a value, unlike the cancel path. The task is moved out to be
        // awaited, so the emptied holder is reset afterwards.
        const auto r = esperar(std::move(*dialogo_));
        dialogo_.reset();
        QVERIFY(r);
        QCOMPARE(r->formulario.idsEtiquetas, (QList<qint64>{9, 3, 7}));
    }

    // Uses the same role as the printing test with a different permission code, so the code and
    // not the role decides. The card must not exist at all in the screen; being hidden would not
    // be enough.
    void sinLosCodigosNoHayTarjeta() {
        capacidades(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.ventas.crear")});
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(!p->findChild<TarjetaImprimirEtiquetas*>());
        cerrar(p);
    }
};

NUVRA_PRUEBA(PruebaEtiquetasIngreso)
#include "prueba_etiquetas_ingreso.moc"
