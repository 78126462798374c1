/*
 * Exercises the articles menu at two levels: the plain list of entries derived from a set of
 * capabilities, and the real screen opened through a Navegador over a simulated backend. QtTest
 * calls init before and cleanup after each test and each data row, so services, window and
 * navigator are built anew every time. Rights travel through CapacidadesService: a test assigns
 * new capabilities there and watches the screen react. Screens update through the event loop, so
 * checks on them poll instead of reading once.
 */
#include "../../../core/pdf/herramientas_pdf.h"
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/boton_modulo_menu.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Rights made of a role plus explicit codes. The codes become a set, so their order and repeats in
// the list make no difference.
AppCapacidades capacidadesCon(const char* rol, QStringList codigos) {
    AppCapacidades::Datos d;
    d.rol = QString::fromLatin1(rol);
    d.permisos = QSet<QString>(codigos.cbegin(), codigos.cend());
    return AppCapacidades(d);
}

// Keeps the order in which entradas returns the entries, so comparing the result checks their
// sequence as well as their presence.
QStringList titulosEntradas(const AppCapacidades& cap) {
    QStringList r;
    for (const EntradaMenuArticulos& e : MenuPrincipalArticulosController::entradas(cap))
        r << e.titulo;
    return r;
}

} // namespace

// El menú de artículos: qué entradas ve cada perfil y, desde el navegador, que sus botones
// abren sus pantallas y siguen a los derechos.
class PruebaMenuPrincipalArticulos : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Services are registered before the window and the navigator, so a screen opened later can
    // find them in the registry.
    void init() {
        montarBackend();
        servicio<AppSettingsService>();
        servicio<ApiArticuloService>();
        servicio<BusquedaArticulosService>();
        servicio<CarritoLocalService>();
        servicio<ApiGrupoEtiquetaService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiCategoriaArticuloService>();
        servicio<ApiSubCategoriaArticuloService>();
        servicio<ApiSubGrupoService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        // The starting profile is the administrator; a test that needs fewer rights assigns them
        // afterwards.
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // Empty but successful replies: a screen that asks for these lists gets no error, which
        // matters because the menu test requires avisos_ to stay empty.
        for (const char* r : {"/departamentos", "/categorias-articulo", "/subcategorias-articulo",
                              "/subgrupos", "/grupos-etiquetas"})
            backend_->responder("GET", QString::fromLatin1(r), 200, Json::array());
        // The root page becomes a bare label, so the navigator has a starting point that needs
        // nothing else. AppPages keeps its pages outside this object, so the replaced one is saved
        // for cleanup to put back.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        // Built after the root swap, so paginas() is asked for the pages once the label is in
        // place.
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        // Notices raised by the navigator are collected here instead of being shown, and tests
        // print them when they expected none.
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    // The order matters: the navigator works on the stack owned by the window, so it goes first,
    // and the window after it. The root page returns only when no navigator is left, and the
    // backend is taken down last.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        avisos_.clear();
        desmontarBackend();
    }

    void entradasPorPerfil_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("titulos");
        // The run of entries that the menu permission adds. "Links por revisar" is not in it: in
        // the administrator row it sits between "Ingresar mercancía" and "Saldos / reinversión".
        const QStringList deEtiquetasAlPdf{"Etiquetas",
                                           "Compatibilidad",
                                           "Precargas",
                                           "Kits",
                                           "Ingresar mercancía",
                                           "Saldos / reinversión",
                                           "Descargar inventario en PDF"};
        QTest::newRow("solo listar") << "VENDEDOR" << QStringList{"pag.articulos.listar"}
                                     << QStringList{"Ver Artículos Guardados"};
        // One entry plus the shared seven gives eight titles.
        QTest::newRow("menú sin url web") << "VENDEDOR" << QStringList{"pag.articulos.menu"}
                                          << (QStringList{"Ver Artículos Guardados"} + deEtiquetasAlPdf);
        // The edit permission brings adding and editing but not deleting, so three entries are
        // expected.
        QTest::newRow("editar") << "VENDEDOR" << QStringList{"pag.articulos.editar"}
                                << QStringList{"Ver Artículos Guardados", "Agregar Artículo",
                                               "Editar Artículo"};
        // No codes at all: the thirteen entries must come from the role alone. The screen test
        // below counts the same thirteen as buttons.
        QTest::newRow("administrador") << "ADMINISTRADOR" << QStringList{}
                                       << QStringList{"Ver Artículos Guardados",
                                                      "Agregar Artículo",
                                                      "Editar Artículo",
                                                      "Eliminar Artículo",
                                                      "Departamentos",
                                                      "Etiquetas",
                                                      "Compatibilidad",
                                                      "Precargas",
                                                      "Kits",
                                                      "Ingresar mercancía",
                                                      "Links por revisar",
                                                      "Saldos / reinversión",
                                                      "Descargar inventario en PDF"};
    }
    void entradasPorPerfil() {
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, titulos);
        // The temporary byte array from toLatin1 lives until the comparison ends, so the pointer
        // handed to capacidadesCon stays valid.
        QCOMPARE(titulosEntradas(capacidadesCon(rol.toLatin1().constData(), codigos)), titulos);
    }

    // Desde el navegador: el menú abre con sus trece entradas para el administrador; cambiar
    // los derechos las rehace; "Etiquetas" abre el editor de etiquetas sin avisos.
    void elMenuAbreLasEtiquetasYSigueALosDerechos() {
        QVERIFY(nav_->irA(QStringLiteral("/menu-principal-articulos")));
        auto* menu = nav_->pantallaActual();
        QVERIFY(menu && menu->objectName() == u"menuPrincipalArticulosPantalla");
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        QTRY_COMPARE(menu->findChildren<BotonModuloMenu*>().size(), 13);
        // Assigning the value is the only trigger; nothing asks the screen to refresh. A single
        // button must remain, as in the "solo listar" row.
        buscar<CapacidadesService>().capacidades =
            capacidadesCon("VENDEDOR", {QStringLiteral("pag.articulos.listar")});
        QTRY_COMPARE(menu->findChildren<BotonModuloMenu*>().size(), 1);
        buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        BotonModuloMenu* etiquetas = nullptr;
        // The button is looked up after the rights come back, because the earlier ones were
        // replaced. The extra parentheses mark the assignment inside the condition as intended.
        QTRY_VERIFY((etiquetas = menu->findChild<BotonModuloMenu*>(QStringLiteral("entradaEtiquetas"))));
        etiquetas->click();
        QTRY_VERIFY(qobject_cast<EtiquetasArticulosPantalla*>(nav_->pantallaActual()));
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
    }

    // La entrada del PDF, desde la pantalla: los diálogos, "Generando PDF..." mientras se arma
    // (un segundo toque no hace nada) y el reporte abierto con los artículos del servidor.
    void laEntradaDelPdfAbreElInventario() {
        // It depends on the settings service, which init has already registered.
        Registro::instancia().crear<PdfInventarioArticulosService>(buscar<AppSettingsService>());
        // The test keeps its own shared pointer so it can read which files were opened.
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        backend_->responder("GET", "/articulos", 200,
                            Json::array({Json{{"idArticulo", 1}, {"sku", "CAB-01"}, {"nombreArticulo", "Cable"},
                                              {"precioVenta", 10}}}));
        // Holding the reply back leaves time to observe the busy state; an immediate answer could
        // end it between two polls.
        backend_->retrasar("GET", "/articulos", 400);
        QVERIFY(nav_->irA(QStringLiteral("/menu-principal-articulos")));
        auto* menu = nav_->pantallaActual();
        // Searches at each use rather than storing a pointer, since the menu may replace its
        // buttons.
        const auto entradaPdf = [menu] {
            return menu->findChild<BotonModuloMenu*>(QStringLiteral("entradaInventarioPdf"));
        };
        QTRY_VERIFY(entradaPdf());
        entradaPdf()->click();
        // Waits until the named dialog is on top and visible, then clicks one of its buttons. It
        // returns false on a timeout or a missing button, so the caller's QVERIFY fails at the
        // step concerned; QVERIFY itself cannot be used inside, because it returns without a
        // value.
        const auto tocar = [](const char* dialogo, const char* boton) {
            if (!QTest::qWaitFor([&] {
                    auto* d = DialogoKit::tope();
                    return d && d->objectName() == QLatin1String(dialogo) && d->isVisible();
                }))
                return false;
            auto* b = DialogoKit::tope()->findChild<QAbstractButton*>(QString::fromLatin1(boton));
            if (b) b->click();
            return b != nullptr;
        };
        QVERIFY(tocar("dialogoModoOrdenInventario", "modoPredeterminado"));
        QVERIFY(tocar("dialogoColumnasInventario", "continuarColumnasInventario"));
        QTRY_VERIFY(buscar<MenuPrincipalArticulosController>().generandoPdf.value());
        // With no button present the list is empty, so the polling check simply tries again.
        const auto textos = [&entradaPdf] {
            QStringList r;
            if (auto* e = entradaPdf())
                for (auto* l : e->findChildren<QLabel*>())
                    r << l->text();
            return r;
        };
        QTRY_VERIFY2(textos().contains(QStringLiteral("Generando PDF...")), qPrintable(textos().join(u'|')));
        // Second tap while the report is still being built; exactly one opened file is expected
        // afterwards.
        entradaPdf()->click();
        QTRY_COMPARE(archivos->abiertos.size(), 1);
        QTRY_VERIFY(!buscar<MenuPrincipalArticulosController>().generandoPdf.value());
        // El segundo toque no abrió otra serie de diálogos.
        QTRY_VERIFY(!DialogoKit::tope());
        // Reads the file that was opened and extracts its text, so the check covers the finished
        // report and not just the call that opened it.
        QFile f(archivos->abiertos.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = textoDePagina(f.readAll());
        QVERIFY2(texto.contains(QStringLiteral("CAB-01")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Página 1 de 1")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("PDF generado correctamente"));
        PlataformaArchivos::reemplazar(nullptr);
    }

private:
    // Holds the real root page between init and cleanup.
    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    // Owned by ventana_ through Qt's parent relation, so it is not deleted here and must not be
    // used once the window is gone.
    QStackedWidget* pila_ = nullptr;
    std::unique_ptr<Navegador> nav_;
    QStringList avisos_;
};

// A Q_OBJECT class defined in a .cpp needs its generated .moc included after the class, or the
// test will not link.
NUVRA_PRUEBA(PruebaMenuPrincipalArticulos)
#include "prueba_menu_principal_articulos.moc"
