#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_ready_service.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/aplicador_tema.h"
#include "core/theme/app_theme.h"
#include "data/auth/auth_session_store.h"
#include "initial_binding.h"
#include "lanzador.h"
#include "marco/registro.h"
#include "myapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace nuvra;

namespace {

class SistemaOscuro : public ProveedorTemaSistema {
public:
    bool oscuro() const override { return true; }
};

// Un arranque completo del programa sobre una ventana: registro y aplicación raíz.
struct Arranque {
    std::unique_ptr<QMainWindow> ventana = std::make_unique<QMainWindow>();
    Myapp* app = nullptr;
    QList<bool> temasAplicados;

    Arranque() {
        InitialBinding().dependencies();
        app = &Myapp::ejecutar(*ventana, std::make_unique<SistemaOscuro>());
        temasAplicados << app->aplicadorTema().oscuro();
        QObject::connect(&app->aplicadorTema(), &AplicadorTema::temaCambiado, app,
                         [this] { temasAplicados << app->aplicadorTema().oscuro(); });
        ventana->resize(900, 600);
        ventana->show();
    }
};

// La ventana tal como se ve, ya acomodada, con el indicador de carga tapado (sigue girando: su
// arco cambia de un dibujo a otro). Solo corre lo que acomoda: la pantalla de arranque se va en
// cuanto el ciclo corre lo que dejó pendiente.
QImage vistaSinIndicador(QWidget& ventana) {
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage imagen = ventana.grab().toImage();
    QPainter p(&imagen);
    for (auto* indicador : ventana.findChildren<QWidget*>(QStringLiteral("indicadorArranque"))) {
        if (indicador->isVisible())
            p.fillRect(QRect(indicador->mapTo(&ventana, QPoint()), indicador->size()), Qt::black);
    }
    return imagen;
}

} // namespace

class PruebaArranque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { almacen_ = pruebas::reiniciarEntorno(); }
    void cleanup() { Registro::instancia().limpiar(); }

    void registraPrimeroAjustesYLuegoConsola() {
        InitialBinding().dependencies();
        QVERIFY(registrado<AppSettingsService>());
        QVERIFY(registrado<AppConsoleService>());
        // Las preferencias guardadas se leen después, sin detener el registro.
        almacen_->ponerTexto(QStringLiteral("app.impresora.tipo"), QStringLiteral(" red "));
        QCOMPARE(buscar<AppSettingsService>().impresoraTipo.value(), QStringLiteral("SISTEMA"));
        QTRY_COMPARE(buscar<AppSettingsService>().impresoraTipo.value(), QStringLiteral("RED"));
    }

    void laCapaSinConexionSeLevantaDetrasDelRegistro() {
        almacen_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        almacen_->ponerEntero(AuthSessionStore::claveUsuarioId, 12);
        InitialBinding().dependencies();
        QTRY_VERIFY(buscar<OfflineReadyService>().listo());
        QVERIFY(OfflineDb::abiertaEnRegistro());
        QVERIFY(CifradoLocal::disponible());
        // Las filas que se guarden sin red llevan al usuario con sesión.
        QCOMPARE(ContextoOffline::usuarioActual(), std::optional<qint64>(12));
    }

    void temaOscuroGuardadoDibujaClaroYLuegoCambia() {
        almacen_->ponerTexto(QStringLiteral("app.theme.mode"), QStringLiteral("dark"));
        Arranque a;
        QCOMPARE(a.temasAplicados, QList<bool>{false});
        QTRY_COMPARE(a.temasAplicados, (QList<bool>{false, true}));
        QCOMPARE(qApp->palette().color(QPalette::Window), AppTheme::dark().fondoPagina);
    }

    void cambiarElModoRedibujaLasVentanasAbiertas() {
        Arranque a;
        QTRY_VERIFY(!a.app->aplicadorTema().oscuro());
        auto* pagina = new QLabel(QStringLiteral("Hola"));
        a.app->pilaPaginas()->addWidget(a.app->envolverPagina(pagina));
        QWidget otraVentana;
        otraVentana.show();
        const QColor claro = otraVentana.palette().color(QPalette::Window);

        buscar<AppSettingsService>().guardarModoTema(ModoTema::dark);
        QCOMPARE(almacen_->texto(QStringLiteral("app.theme.mode")), QStringLiteral("dark"));
        QTRY_VERIFY(otraVentana.palette().color(QPalette::Window) != claro);
        QCOMPARE(otraVentana.palette().color(QPalette::Window), AppTheme::dark().fondoPagina);

        // "system" sigue al sistema operativo (oscuro en esta prueba).
        buscar<AppSettingsService>().guardarModoTema(ModoTema::light);
        QTRY_COMPARE(otraVentana.palette().color(QPalette::Window), AppTheme::light().fondoPagina);
        buscar<AppSettingsService>().guardarModoTema(ModoTema::system);
        QTRY_COMPARE(otraVentana.palette().color(QPalette::Window), AppTheme::dark().fondoPagina);
    }

    // La pantalla del arranque toma su tema al pulirse, ya dentro de la ventana: la superficie
    // de fondo, la tienda dibujada y el texto en seminegrita desde el primer fotograma.
    void laPantallaDeArranqueSaleConSuTema() {
        Arranque a;
        auto* pantalla = a.app->pilaPaginas()->findChild<QWidget*>(QStringLiteral("appBootstrapPantalla"));
        QVERIFY(pantalla);
        QVERIFY(pantalla->isVisible());
        QVERIFY2(pantalla->styleSheet().contains(AppTheme::light().colores.surface.name()),
                 qPrintable(pantalla->styleSheet()));
        auto* icono = pantalla->findChild<QLabel*>(QStringLiteral("iconoArranque"));
        QVERIFY(icono && !icono->pixmap().isNull());
        auto* texto = pantalla->findChild<QLabel*>(QStringLiteral("textoArranque"));
        QVERIFY(texto);
        QCOMPARE(texto->font().weight(), QFont::DemiBold);
        QCOMPARE(texto->text(), QStringLiteral(u"Iniciando Nuvra…"));
    }

    // Lo primero que se ve es la pantalla de arranque que el lanzador pone sola en la ventana,
    // antes de cargar la aplicación. La aplicación la reemplaza por la suya, con su tema, sus
    // envolturas y su pila de páginas, sin que cambie un punto de lo que se ve.
    void laPantallaDelLanzadorSeVeIgualQueLaDeLaAplicacion() {
        QMainWindow ventana;
        ventana.resize(900, 600);
        lanzador::ponerPantallaDeArranque(ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QImage antes = vistaSinIndicador(ventana);
        QPointer<QWidget> delLanzador = ventana.centralWidget();

        InitialBinding().dependencies();
        auto& app = Myapp::ejecutar(ventana, std::make_unique<SistemaOscuro>());
        QVERIFY(app.pilaPaginas()->findChild<QWidget*>(QStringLiteral("appBootstrapPantalla")));
        const QImage despues = vistaSinIndicador(ventana);
        QCOMPARE(despues.size(), antes.size());
        QVERIFY(despues == antes);
        QTRY_VERIFY(!delLanzador);
    }

    // La franja de estado aparece y se va sin mover la página que tiene debajo.
    void laFranjaDeEstadoNoMueveLaPagina() {
        Arranque a;
        auto* pagina = new QLabel(QStringLiteral("Hola"));
        // Fuera de la pila, que el arranque ocupa con sus propias páginas.
        std::unique_ptr<QWidget> envuelta(a.app->envolverPagina(pagina));
        envuelta->resize(900, 600);
        envuelta->show();
        QVERIFY(QTest::qWaitForWindowExposed(envuelta.get()));
        auto* franja = envuelta->findChild<OfflineStatusBanner*>();
        QVERIFY(franja);
        auto& conectividad = buscar<ConnectivityService>();
        conectividad.online = true;
        conectividad.pendientes = 0;
        QTRY_VERIFY(franja->isHidden());
        const auto lugar = [&] { return pagina->mapTo(envuelta.get(), QPoint(0, 0)); };
        const QPoint sinFranja = lugar();
        conectividad.exitoReciente = true;
        QTRY_VERIFY(!franja->isHidden());
        QTest::qWait(20);
        QCOMPARE(lugar(), sinFranja);
        conectividad.exitoReciente = false;
        QTRY_VERIFY(franja->isHidden());
        QTest::qWait(20);
        QCOMPARE(lugar(), sinFranja);
    }

    void unAvisoPrevioALaCargaSobreviveAlReinicio() {
        {
            Arranque a;
            // Antes de que la consola cargue lo guardado (eso ocurre en la siguiente vuelta).
            buscar<AppConsoleService>().registrarWarning(QStringLiteral("papel atorado"),
                                                         QStringLiteral("Impresión"));
            QTest::qWait(600);
            Registro::instancia().limpiar();
        }
        Arranque b;
        auto& consola = buscar<AppConsoleService>();
        QTRY_VERIFY(std::any_of(consola.entradas.value().begin(), consola.entradas.value().end(),
                                [](const AppConsoleEntry& e) { return e.msg == u"papel atorado"; }));
    }

    void cambioDeRutaNoDejaRastroEnLaVersionDeEntrega() {
        Arranque a;
        auto& consola = buscar<AppConsoleService>();
        QTRY_VERIFY(!consola.entradas.value().isEmpty()); // el aviso de arranque
        const auto antes = consola.entradas.value().size();
        a.app->alCambiarRuta(QStringLiteral("/arranque"), QStringLiteral("/"));
        a.app->alCambiarRuta(QString(), QStringLiteral("/"));
        a.app->alCambiarRuta(QStringLiteral("/"), QStringLiteral("/"));
        QCOMPARE(consola.entradas.value().size(), antes);
    }

    // El programa de verdad, en su propio proceso: llega a su primer fotograma y, al salir,
    // cierra sus servicios mientras Qt sigue vivo (antes terminaba con una violación de
    // segmento en cada salida).
    void elProgramaSaleLimpioTrasSuPrimerFotograma() {
        const QString lanzador = pruebas::rutaLanzador();
        QVERIFY2(QFileInfo::exists(lanzador), qPrintable(lanzador));
        QTemporaryDir casa;
        QProcessEnvironment entorno = pruebas::entornoProgramaAislado(casa.path());
        entorno.insert(QStringLiteral("NUVRA_MEDIR_ARRANQUE"), QStringLiteral("1"));
        QProcess programa;
        programa.setProcessEnvironment(entorno);
        programa.start(lanzador, {});
        QVERIFY(programa.waitForFinished(60000));
        const QByteArray salida = programa.readAllStandardOutput();
        QVERIFY2(salida.contains("primer-fotograma-ms="), salida.constData());
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 0);
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> almacen_;
};

NUVRA_PRUEBA(PruebaArranque)
#include "prueba_arranque.moc"
