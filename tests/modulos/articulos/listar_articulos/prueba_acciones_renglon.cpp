/*
 * Drives the actions offered on one article row (hiding it, opening its gallery, sharing it,
 * adding a quick quantity to the cart) against a fake backend and a visible window. Where an
 * action opens a dialog, the test finds it by object name and clicks one of its buttons. The
 * outcome is then read from the requests that reached the backend, the banner, the link callbacks
 * or the cart. Controller, window and services are built anew before a test and taken down after
 * it, once no load is running.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_articulo_service.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Returns title and message together. With no banner both are empty, so the cancelled case can
// compare the title with QString() and needs no pointer check.
std::pair<QString, QString> bannerActual() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return {t ? t->texto() : QString(), m ? m->texto() : QString()};
}

ArticuloListaItem taladro() {
    ArticuloListaItem a;
    a.idArticulo = 7;
    a.nombre = QStringLiteral("Taladro");
    return a;
}

} // namespace

class PruebaAccionesRenglon : public QObject, protected MontajeCliente {
    Q_OBJECT

    template <class T> T* abierto(const char* nombre) {
        // The child is looked up again at each check, so a dialog built some time after the call
        // is still found.
        T* d = nullptr;
        hastaQue([&] {
            d = ventana_->findChild<T*>(QString::fromLatin1(nombre));
            return d && d->isVisible();
        });
        return d;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        // An empty page is the standing answer, so the reload that follows a successful hide gets
        // a valid response.
        backend_->responder("GET", "/articulos", 200,
                            Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 1}});
        c_ = std::make_unique<ListarArticulosController>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 700);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        c_->fijarContextoVista(ventana_.get());
    }
    void cleanup() {
        // A load still running would go on using the controller and the backend while they are
        // being taken down.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        AppBanner::cerrarActual();
        // The window goes before the controller, so dialogs that are its children are destroyed
        // while the controller still exists.
        ventana_.reset();
        c_.reset();
        desmontarBackend();
    }

    // The column oculto is both the expected result and whether the list is reloaded. In the last
    // row the user confirms and the server answers 409: one PATCH, no GET, result false and the
    // title "Error".
    void ocultar_data() {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("oculto");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("cancelado: nada") << false << 200 << false << QString();
        QTest::newRow("eliminado: aviso y recarga") << true << 200 << true << QStringLiteral(u"Artículos");
        QTest::newRow("falla: error y sin recarga") << true << 409 << false << QStringLiteral("Error");
    }
    void ocultar() {
        QFETCH(bool, confirmar);
        QFETCH(int, estado);
        QFETCH(bool, oculto);
        QFETCH(QString, titulo);
        backend_->responder("PATCH", "/articulos/7/ocultar", estado,
                            Json{{"idArticulo", 7}, {"mensaje", "En uso"}});
        std::optional<bool> resultado;
        // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
        // while captures would live in this temporary closure, which is gone at the end of the
        // statement. The coroutine suspends while the dialog waits for an answer, and the test
        // goes on to click.
        [](ListarArticulosController* c, std::optional<bool>* r) -> QCoro::Task<> {
            *r = co_await c->ocultarArticulo(taladro());
        }(c_.get(), &resultado);
        auto* pagina = abierto<PaginaModal>("appModalPantallaCompleta");
        QVERIFY(pagina);
        auto* mensaje = pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"));
        QVERIFY(mensaje);
        QVERIFY(mensaje->texto().startsWith(QStringLiteral(u"¿Eliminar Taladro?\n\nYa no aparecerá")));
        pagina->findChild<QPushButton*>(confirmar ? QStringLiteral("confirmar") : QStringLiteral("cancelar"))
            ->click();
        // The optional tells "not answered yet" apart from an answer of false. The second
        // condition lets the reload finish before requests are counted.
        QVERIFY(hastaQue([&] { return resultado.has_value() && !c_->cargaEnCurso(); }));
        QCOMPARE(*resultado, oculto);
        QCOMPARE(backend_->cuantas("PATCH", "/articulos/7/ocultar"), confirmar ? 1 : 0);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), oculto ? 1 : 0);
        QCOMPARE(bannerActual().first, titulo);
        if (oculto) QCOMPARE(bannerActual().second, QStringLiteral(u"Artículo eliminado"));
    }

    // Goes through three states in order: no images, images but no link callbacks, and both
    // present. The callbacks must be set last, or the middle state could not be seen.
    void galeriaYCompartir() {
        esperar(c_->abrirGaleriaProducto(taladro()));
        QCOMPARE(bannerActual(),
                 (std::pair<QString, QString>{QStringLiteral(u"Galería"),
                                              QStringLiteral(u"Este artículo no tiene imágenes cargadas")}));
        ArticuloListaItem conFotos = taladro();
        // The spaces around the address are deliberate: the gallery callback must receive it
        // trimmed.
        conFotos.imagenUrl = QStringLiteral(" https://img/1.jpg ");
        // Sin los módulos de galería y compartir sus controles no se ofrecen y nada pasa.
        QVERIFY(!c_->puedeAbrirGaleria());
        QVERIFY(!c_->puedeCompartir());
        esperar(c_->abrirGaleriaProducto(conFotos));

        auto& ajustes = Registro::instancia().crear<AppSettingsService>();
        ajustes.compartirMostrarDescripcion = true;
        QStringList compartidos;
        // The callback writes its arguments into one string, so a single comparison covers them.
        // The co_return makes the lambda a coroutine although it awaits nothing.
        EnlacesArticulos::actuales().compartirArticulo = [&](std::optional<QString> url, ArticuloListaItem a,
                                                             bool desc, bool disp,
                                                             std::optional<double> precio) -> QCoro::Task<> {
            compartidos << QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(url.value_or("-"), a.nombre)
                               .arg(desc)
                               .arg(disp)
                               .arg(precio.has_value());
            co_return;
        };
        QStringList urlsGaleria;
        EnlacesArticulos::actuales().mostrarGaleria =
            [&](ArticuloListaItem, QStringList urls, std::function<QCoro::Task<QString>()>,
                std::function<void(QString)> compartir) -> QCoro::Task<> {
            urlsGaleria = urls;
            // Calling the received function stands in for pressing share inside the gallery, and
            // it ends in compartirArticulo above.
            compartir(urls.first());
            co_return;
        };
        esperar(c_->abrirGaleriaProducto(conFotos));
        QCOMPARE(urlsGaleria, QStringList{"https://img/1.jpg"});
        // The share function returns void, so there is no task to await and the test has to poll.
        QVERIFY(hastaQue([&] { return compartidos.size() == 1; }));
        // The first 1 is the description setting turned on above; the zeros are disp and the
        // absent price.
        QCOMPARE(compartidos.first(), QStringLiteral("https://img/1.jpg Taladro 1 0 0"));
    }

    void cantidadRapidaAlCarrito() {
        // The cart starts with nothing in it, so one click on "cantidad5" must give a total of
        // exactly 5.
        auto& carrito = Registro::instancia().crear<CarritoLocalService>();
        c_->mostrarSelectorCantidadRapida(taladro());
        auto* hoja = abierto<DialogoTarjeta>("cantidadRapida");
        QVERIFY(hoja);
        hoja->findChild<QPushButton*>(QStringLiteral("cantidad5"))->click();
        QVERIFY(hastaQue([&] { return carrito.totalCarritoVenta() == 5; }));
    }

private:
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;
};

// Q_OBJECT is used in a .cpp file, so the .moc has to be included here, after the class definition
// it refers to.
NUVRA_PRUEBA(PruebaAccionesRenglon)
#include "prueba_acciones_renglon.moc"
