// El programa visto por un usuario nuevo: entra como administrador contra el servidor falso
// y, desde el inicio, toca cada tarjeta, cada entrada de los menús de módulo y cada acción
// de la barra del shell. Cada toque abre su pantalla (la ruta de arriba tiene una pantalla a
// la vista y la consola no dice que la ruta no tiene pantalla) o hace lo suyo (cambia de
// pestaña, abre una ventana); luego se cierra y se vuelve.

#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/navigation/apoyo_navegacion.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/boton_modulo_menu.h"
#include "core/ui/dialogo_kit.h"
#include "marco/registro.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/usuarios/auth/auth_pantalla.h"
#include "modulos/ventas/shell/chip_switch_empresa.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kSinPantalla = QStringLiteral("aún no tiene pantalla");

// Lo que Qt escribe en la consola mientras corre la prueba.
QStringList& mensajesConsola() {
    static QStringList m;
    return m;
}
QtMessageHandler manejadorPrevio = nullptr;
void anotarMensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    mensajesConsola() << texto;
    if (manejadorPrevio) manejadorPrevio(tipo, contexto, texto);
}

// Las ventanas visibles y las capas de diálogo dentro de ellas: el toque que abre una hace
// lo suyo.
QSet<QWidget*> ventanasVisibles() {
    QSet<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        r.insert(w);
        for (DialogoKit* d : w->findChildren<DialogoKit*>())
            if (d->isVisible()) r.insert(d);
    }
    return r;
}

} // namespace

class PruebaRecorridoUsuario : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<ProgramaEnVentana> programa_;

    Navegador& nav() const { return programa_->nav(); }

    // Las líneas de la consola del programa y de Qt que dicen que una ruta no tiene pantalla.
    QStringList avisosSinPantalla() const {
        QStringList r;
        for (const QString& m : std::as_const(mensajesConsola()))
            if (m.contains(kSinPantalla)) r << m;
        if (auto* consola = buscarSiExiste<AppConsoleService>())
            for (const AppConsoleEntry& e : consola->entradas.value())
                if (e.msg.contains(kSinPantalla)) r << e.msg;
        return r;
    }
    void olvidarAvisos() {
        mensajesConsola().clear();
        if (auto* consola = buscarSiExiste<AppConsoleService>()) consola->limpiarConsola();
    }

    int tabShell() const {
        auto* shell = buscarSiExiste<VentasShellController>();
        return shell ? shell->indiceTab.value() : -1;
    }

    // Vuelve al inicio del shell: cierra las ventanas que abrió el toque y las rutas de encima.
    void volverAlInicio(const QSet<QWidget*>& antes) {
        cerrarVentanasNuevas(antes);
        nav().volverHastaRuta(QStringLiteral("/"));
        VentasShellNavigation::irATab(VentasShellTab::inicio);
        AppBanner::cerrarActual();
        QTRY_COMPARE(nav().nombreActual(), QStringLiteral("/"));
        QTRY_COMPARE(tabShell(), 0);
    }
    static void cerrarVentanasNuevas(const QSet<QWidget*>& antes) {
        for (QPointer<QWidget> w : ventanasVisibles()) {
            if (!w || antes.contains(w)) continue;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
        QTest::qWait(20);
    }

    // Toca con `tocar` y espera a que se note: una ruta nueva arriba con su pantalla a la
    // vista, otra pestaña del shell o una ventana nueva. Devuelve lo que falló; vacío si no.
    QString tocarYVer(const QString& que, const std::function<void()>& tocar, bool aceptaPestana = true) {
        olvidarAvisos();
        AppBanner::cerrarActual();
        const QString rutaAntes = nav().rutaActual();
        const int profundidadAntes = nav().profundidad();
        const int tabAntes = tabShell();
        const QSet<QWidget*> ventanasAntes = ventanasVisibles();
        tocar();
        const auto rutaNueva = [&] {
            return nav().profundidad() != profundidadAntes || nav().rutaActual() != rutaAntes;
        };
        const auto ventanaNueva = [&] { return !(ventanasVisibles() - ventanasAntes).isEmpty(); };
        const auto pestanaNueva = [&] { return aceptaPestana && tabShell() != tabAntes; };
        // Sin cambio a la vista en ese plazo, el toque no hizo nada: se dice abajo. El plazo es
        // el de una máquina muy cargada; lo que sí se abre no lo espera entero.
        (void)QTest::qWaitFor([&] { return rutaNueva() || ventanaNueva() || pestanaNueva(); }, 10000);
        QTest::qWait(30);
        const QStringList sinPantalla = avisosSinPantalla();
        if (!sinPantalla.isEmpty()) return que + QStringLiteral(": ") + sinPantalla.join(u"; ");
        if (rutaNueva()) {
            QWidget* pantalla = nav().pantallaActual();
            if (!pantalla || !pantalla->isVisible())
                return que + QStringLiteral(": la ruta ") + nav().nombreActual() + QStringLiteral(" no muestra pantalla");
            return {};
        }
        if (ventanaNueva() || pestanaNueva()) return {};
        const QString aviso = avisoActual().second;
        return que + QStringLiteral(": no hizo nada") +
               (aviso.isEmpty() ? QString() : QStringLiteral(" (aviso: ") + aviso + u')');
    }

    // Las entradas de menú de módulo de la pantalla de arriba, por nombre de objeto.
    QStringList entradasDeMenu() const {
        QStringList r;
        if (QWidget* p = nav().pantallaActual())
            for (const BotonModuloMenu* b : p->findChildren<BotonModuloMenu*>())
                if (b->isVisibleTo(p) && !b->objectName().isEmpty()) r << b->objectName();
        return r;
    }

    // La tarjeta o la acción a la vista; el inicio y la barra se rehacen al cambiar de
    // pestaña, así que se esperan (en una máquina cargada, hasta unos segundos).
    template <class W>
    W* aLaVista(const QString& nombre, const std::function<bool(W*)>& cual = {}, int plazoMs = 10000) const {
        W* hallado = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (W* w : programa_->ventana->findChildren<W*>(nombre))
                    if (w->isVisible() && (!cual || cual(w))) hallado = w;
                return hallado != nullptr;
            },
            plazoMs);
        return hallado;
    }
    QWidget* tarjeta(const QString& titulo) const {
        return aLaVista<QWidget>(QStringLiteral("tarjetaModulo"),
                                 [&titulo](QWidget* t) { return t->accessibleName() == titulo; });
    }
    template <class W> W* enBarra(const QString& nombre, int plazoMs = 10000) const {
        return aLaVista<W>(nombre, {}, plazoMs);
    }

    // Las entradas del menú de la pantalla de arriba, cada una tocada y vuelta a esa pantalla.
    QStringList recorrerMenu(const QString& menu) {
        QStringList fallas;
        const QString rutaMenu = nav().rutaActual();
        for (const QString& nombre : entradasDeMenu()) {
            const QSet<QWidget*> antes = ventanasVisibles();
            const QString falla = tocarYVer(menu + QStringLiteral(" › ") + nombre, [&] {
                auto* b = nav().pantallaActual()->findChild<BotonModuloMenu*>(nombre);
                if (b) b->click();
            });
            if (!falla.isEmpty()) fallas << falla;
            cerrarVentanasNuevas(antes);
            nav().volverHastaRuta(rutaMenu);
            // Una entrada que lleva a una pestaña del shell cierra el menú: se vuelve a abrir.
            if (nav().rutaActual() != rutaMenu) {
                VentasShellNavigation::irATab(VentasShellTab::inicio);
                nav().irA(rutaMenu);
            }
            if (nav().rutaActual() != rutaMenu) {
                fallas << menu + QStringLiteral(" › ") + nombre + QStringLiteral(": no se pudo volver al menú");
                break;
            }
        }
        return fallas;
    }

private Q_SLOTS:
    // Cada prueba parte del inicio, aunque la anterior haya fallado a medio camino.
    void init() {
        if (programa_ && nav().nombres().value(0) == QStringLiteral("/")) volverAlInicio(ventanasVisibles());
    }
    void initTestCase() {
        montarBackend();
        backend_->responder("POST", "/auth/login", 200, Json::parse(R"({"tokenSesion":"tok-admin",
            "usuario":{"usuario":"admin","idUsuario":1,"rol":"ADMINISTRADOR","nombre":"Administración"}})"));
        // El perfil dice el rol: Configuración muestra su grupo de administración con él.
        backend_->responder("GET", "/auth/me", 200,
                            Json::parse(R"({"usuario":{"usuario":"admin","idUsuario":1,"rol":"ADMINISTRADOR"}})"));
        manejadorPrevio = qInstallMessageHandler(anotarMensaje);
        programa_ = std::make_unique<ProgramaEnVentana>(1280, 800);
        QVERIFY(QTest::qWaitFor([&] { return nav().nombreActual() == QStringLiteral("/auth-usuarios"); }, 10000));
        auto* login = qobject_cast<AuthPantalla*>(nav().pantallaActual());
        if (!login) login = nav().pantallaActual()->findChild<AuthPantalla*>();
        QVERIFY(login);
        QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("usuario")), QStringLiteral("admin"));
        QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("clave")), QStringLiteral("clave-admin"));
        login->findChild<AppButtonPrimary*>(QStringLiteral("iniciarSesion"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(nav().nombres(), QStringList{QStringLiteral("/")}, 10000);
        QTRY_VERIFY(buscarSiExiste<HomeController>() &&
                    buscarSiExiste<HomeController>()->capacidades.value().tiene(QStringLiteral("mod.clientes")));
        QTRY_VERIFY(tarjeta(QStringLiteral("Configuración")));
    }
    void cleanupTestCase() {
        programa_.reset();
        qInstallMessageHandler(manejadorPrevio);
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // Cada tarjeta del inicio abre su pantalla o su pestaña; la de un menú de módulo, además,
    // cada entrada de ese menú.
    void cadaTarjetaDelInicioAbreSuPantalla() {
        const auto modelos = HomePantalla::tarjetasPara(buscar<HomeController>().capacidades.value(), 0, 0);
        QVERIFY(modelos.size() > 10);
        QStringList fallas;
        for (const TarjetaHomeModelo& m : modelos) {
            const QSet<QWidget*> antes = ventanasVisibles();
            QWidget* t = tarjeta(m.titulo);
            if (!t) {
                fallas << m.titulo + QStringLiteral(": la tarjeta no está en el inicio");
                continue;
            }
            const QString falla = tocarYVer(m.titulo, [t] { QTest::mouseClick(t, Qt::LeftButton); });
            if (!falla.isEmpty()) fallas << falla;
            else if (!m.destino.startsWith(u"tab:"))
                fallas << recorrerMenu(m.titulo);
            volverAlInicio(antes);
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
    }

    // Las entradas de Configuración que llevan a otra pantalla (las demás hacen su trabajo
    // en el lugar: descargas, respaldos, pruebas).
    void cadaEntradaDeConfiguracionAbreSuPantalla_data() {
        QTest::addColumn<QString>("entrada");
        for (const char* e : {"abrirImpresoras", "abrirSincronizacion", "abrirConsola", "abrirConsolaGps", "abrirIa",
                              "abrirTerminalMp"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }
    void cadaEntradaDeConfiguracionAbreSuPantalla() {
        QFETCH(QString, entrada);
        QVERIFY(nav().irA(QStringLiteral("/configuracion")));
        QPointer<QWidget> configuracion = nav().pantallaActual();
        const QSet<QWidget*> antes = ventanasVisibles();
        QAbstractButton* b = nullptr;
        // El grupo de administración aparece cuando llega el perfil.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         b = configuracion ? configuracion->findChild<QAbstractButton*>(entrada) : nullptr;
                         return b && b->isVisibleTo(configuracion);
                     },
                     5000),
                 qPrintable(entrada));
        const QString falla = tocarYVer(entrada, [b] { b->click(); }, false);
        volverAlInicio(antes);
        QVERIFY2(falla.isEmpty(), qPrintable(falla));
    }

    // Las acciones de la barra del shell en cada pestaña: las que abren una ruta la abren;
    // los menús de la barra abren lo suyo; cerrar la sesión lleva al login (va al final).
    void cadaAccionDeLaBarraHaceLoSuyo() {
        QStringList fallas;
        const auto accion = [&](const QString& nombre) {
            const QSet<QWidget*> antes = ventanasVisibles();
            auto* b = enBarra<QToolButton>(nombre);
            if (!b) {
                fallas << nombre + QStringLiteral(": no está en la barra");
                return;
            }
            const QString falla = tocarYVer(nombre, [b] { b->click(); }, false);
            if (!falla.isEmpty()) fallas << falla;
            volverAlInicio(antes);
        };
        // Lo que puede no estar se busca con un plazo corto.
        if (enBarra<QWidget>(QStringLiteral("sincronizarConInsignia"), 2000))
            accion(QStringLiteral("botonSincronizar"));
        accion(QStringLiteral("botonPerfil"));
        accion(QStringLiteral("botonConfiguracion"));
        // El selector de empresa solo se ve con más de una; visible, ofrece cada una.
        if (auto* chip = enBarra<ChipSwitchEmpresa>(QString(), 2000); chip && chip->chip()->isVisible())
            if (chip->menu()->actions().isEmpty()) fallas << QStringLiteral("chip de empresa sin empresas");

        // Productos: cada opción del menú de inventario; la de más opciones lleva a un menú.
        VentasShellNavigation::irATab(VentasShellTab::productos);
        QTRY_COMPARE(tabShell(), int(VentasShellTab::productos));
        // La barra se rehace tras cada vuelta: el menú se busca de nuevo para cada opción.
        const auto opcionInventario = [this](const QString& clave) -> QAction* {
            auto* inventario = enBarra<QToolButton>(QStringLiteral("menuInventario"));
            if (!inventario || !inventario->menu()) return nullptr;
            for (QAction* a : inventario->menu()->actions())
                if (clave.isEmpty() || a->data().toString() == clave) return a;
            return nullptr;
        };
        QStringList claves;
        {
            auto* inventario = enBarra<QToolButton>(QStringLiteral("menuInventario"));
            QVERIFY(inventario && inventario->menu());
            for (QAction* a : inventario->menu()->actions())
                claves << a->data().toString();
        }
        QVERIFY(!claves.isEmpty());
        for (const QString& clave : std::as_const(claves)) {
            const QString nombre = QStringLiteral("menuInventario › ") + clave;
            const QSet<QWidget*> antes = ventanasVisibles();
            const QString falla = tocarYVer(
                nombre,
                [&] {
                    if (QAction* a = opcionInventario(clave)) a->trigger();
                },
                false);
            if (!falla.isEmpty()) fallas << falla;
            else if (nav().profundidad() > 1) fallas << recorrerMenu(nombre);
            cerrarVentanasNuevas(antes);
            nav().volverHastaRuta(QStringLiteral("/"));
            QTRY_COMPARE(nav().nombreActual(), QStringLiteral("/"));
        }

        // Crear venta: el documento nuevo deja el editor vacío y en su pestaña.
        VentasShellNavigation::irATab(VentasShellTab::crearVenta);
        QTRY_COMPARE(tabShell(), int(VentasShellTab::crearVenta));
        auto* nuevo = enBarra<QToolButton>(QStringLiteral("botonNuevoDocumento"));
        QVERIFY(nuevo);
        olvidarAvisos();
        nuevo->click();
        QTest::qWait(100);
        QCOMPARE(tabShell(), int(VentasShellTab::crearVenta));
        QCOMPARE(nav().nombres(), QStringList{QStringLiteral("/")});
        QVERIFY2(avisosSinPantalla().isEmpty(), qPrintable(avisosSinPantalla().join(u'\n')));
        VentasShellNavigation::irATab(VentasShellTab::inicio);
        QTRY_COMPARE(tabShell(), 0);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));

        // Al final, porque cierra la sesión: salir lleva al login.
        auto* salir = enBarra<QToolButton>(QStringLiteral("botonCerrarSesion"));
        QVERIFY(salir);
        salir->click();
        QTRY_COMPARE_WITH_TIMEOUT(nav().nombreActual(), QStringLiteral("/auth-usuarios"), 10000);
    }
};

NUVRA_PRUEBA(PruebaRecorridoUsuario)
#include "prueba_recorrido_usuario.moc"
