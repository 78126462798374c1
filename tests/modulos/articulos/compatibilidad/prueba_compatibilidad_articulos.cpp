/*
 * Drives the compatibility-groups screen end to end: a real window and navigator open it by route,
 * while a fake backend answers the HTTP calls and records them. Each test registers the answers
 * first, then opens the screen, acts through widgets or the controller, and checks rows, banners
 * and recorded requests. The fixture is rebuilt around each test by init() and cleanup(), which
 * also lend and give back the "/" route. Since the screen works asynchronously, results are polled
 * with QTRY macros, or a controller task is run to its end with esperar().
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_controller.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// With std::nullopt the id key is left out altogether rather than sent as null; menuDelRenglon()
// uses this to get a row that has no id.
Json grupo(std::optional<qint64> id, const char* nombre, const char* eliminado = "N") {
    Json g{{"nombreGrupoCompatibilidad", nombre}, {"eliminado", eliminado}};
    if (id) g["idGrupoCompatibilidad"] = *id;
    return g;
}

// Gives null unless the topmost dialog is visible and is the name dialog, so the tests can poll it
// both for the dialog opening and for it going away.
DialogoKit* dialogoNombre() {
    // Los diálogos son capas dentro de su ventana.
    auto* d = DialogoKit::tope();
    return d && d->isVisible() && d->objectName() == u"dialogoNombreGrupoCompatibilidad" ? d : nullptr;
}

} // namespace

// La pantalla de grupos de compatibilidad abierta desde su ruta, contra el servidor falso.
class PruebaCompatibilidadArticulos : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function. The token and the administrator capabilities
    // are in place before the navigator exists, so the first navigation already runs as a
    // signed-in administrator.
    void init() {
        montarCon<ApiGrupoCompatibilidadService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // The "/" route gets a bare label, so the start page brings none of its own widgets or
        // requests into the test. The former attachment is kept because the route table is static
        // and outlives this test.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        // The window owns the stack as its parent; pila_ is a plain pointer that must not be
        // deleted by hand.
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        // Navigator notices are collected instead of shown, so a test can require that opening the
        // route raised none.
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    // Undoes init() in reverse: the navigator, built on the stack, goes before the window that
    // owns that stack. The "/" attachment is moved back so later tests find the route as it was.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        avisos_.clear();
        desmontarBackend();
    }

    // Desde la ruta: la pantalla abre y carga; un nombre con espacios y en minúsculas se
    // manda recortado y en mayúsculas, y la lista se recarga.
    void laRutaAbreLaPantallaYCreaEnMayusculas() {
        // The answer is registered before abrir() because opening the screen already triggers the
        // load.
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array({grupo(1, "DISCOS")}));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        QCOMPARE(backend_->ultima().consulta.size(), 0);

        backend_->responder("POST", "/grupos-compatibilidad", 200, grupo(2, "ALMACENAMIENTO"));
        // Both answers must be ready before the click, since saving leads straight on to a new
        // GET. This list has two groups, matching the row count awaited below.
        backend_->responder("GET", "/grupos-compatibilidad", 200,
                            Json::array({grupo(1, "DISCOS"), grupo(2, "ALMACENAMIENTO")}));
        auto* nuevo = p->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevoGrupoCompatibilidad"));
        QVERIFY(nuevo && nuevo->muestraEtiqueta());
        nuevo->botonConEtiqueta()->click();
        QTRY_VERIFY(dialogoNombre());
        auto* campo = dialogoNombre()->findChild<QLineEdit*>(QStringLiteral("nombreGrupoCompatibilidad"));
        QCOMPARE(campo->placeholderText(), QStringLiteral("Ej. ALMACENAMIENTO"));
        // No click is made on the field: the dialog itself has to give it the focus.
        QTRY_VERIFY(campo->hasFocus());
        QTest::keyClicks(campo, QStringLiteral("  almacenamiento "));
        // Upper-casing happens while typing but trimming does not. "  almacenamiento " shows as "
        // ALMACENAMIENTO " here and reaches the server as "ALMACENAMIENTO".
        QCOMPARE(campo->text(), QStringLiteral("  ALMACENAMIENTO "));
        dialogoNombre()
            ->findChild<QPushButton*>(QStringLiteral("confirmarNombreGrupoCompatibilidad"))
            ->click();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        const auto altas = backend_->peticiones("POST", "/grupos-compatibilidad");
        QCOMPARE(altas.size(), 1);
        QCOMPARE(altas[0].json().at("nombreGrupoCompatibilidad"), Json("ALMACENAMIENTO"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Listo"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Grupo de compatibilidad creado"));
    }

    // Un nombre en blanco, "Cancelar" y Esc no mandan nada; el botón de ocultos recarga con
    // "todos=1".
    void cancelarYNombreEnBlancoNoMandanNada() {
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        auto* p = abrir();
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("sinGruposCompatibilidad"))->isVisible());
        auto& c = buscar<CompatibilidadArticulosController>();
        // One way out per round: 0 confirms a name of three spaces, 1 presses cancel, 2 presses
        // Esc.
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            // Launched without waiting, because the loop has to go on and operate the dialog that
            // this task opens.
            lanzar(c.abrirDialogoCrear(), QStringLiteral("prueba"));
            QTRY_VERIFY(dialogoNombre());
            auto* d = dialogoNombre();
            if (vuelta == 0) {
                QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("nombreGrupoCompatibilidad")),
                                 QStringLiteral("   "));
                d->findChild<QPushButton*>(QStringLiteral("confirmarNombreGrupoCompatibilidad"))->click();
            } else if (vuelta == 1) {
                d->findChild<QPushButton*>(QStringLiteral("cancelarNombreGrupoCompatibilidad"))->click();
            } else {
                QTest::keyClick(d, Qt::Key_Escape);
            }
            // The old dialog must be gone before the next round, or dialogoNombre() could hand
            // back the one being closed.
            QTRY_VERIFY(!dialogoNombre());
        }
        // The absence of a request cannot be polled for. These 20 ms keep the event loop running
        // so that a late POST would be recorded before the check.
        QTest::qWait(20);
        QVERIFY(backend_->peticiones("POST", "/grupos-compatibilidad").isEmpty());
        // The saving flag must be down after all three exits.
        QVERIFY(!c.guardando.value());

        p->findChild<QToolButton*>(QStringLiteral("mostrarOcultosCompatibilidad"))->click();
        QTRY_COMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));
        QCOMPARE(p->findChild<QToolButton*>(QStringLiteral("mostrarOcultosCompatibilidad"))->toolTip(),
                 QStringLiteral("Ocultar ocultos"));
    }

    // Una recarga que falla deja los renglones y avisa una vez con el texto técnico.
    void recargaFallidaConservaLosRenglones() {
        // The second group is marked "S", so row 1 has to carry the hidden-state tooltip.
        backend_->responder("GET", "/grupos-compatibilidad", 200,
                            Json::array({grupo(1, "DISCOS"), grupo(3, "CABLES", "S")}));
        auto* p = abrir();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        QCOMPARE(p->lista()->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Estado: oculto"));
        backend_->responder("GET", "/grupos-compatibilidad", 500, Json{{"message", "Falla del servidor"}});
        // Any banner left from before is closed, so the title read below belongs to the failed
        // reload.
        AppBanner::cerrarActual();
        auto& c = buscar<CompatibilidadArticulosController>();
        // esperar() runs the reload to its end, which is why the checks after it compare directly
        // without polling.
        esperar(c.cargarGrupos());
        QCOMPARE(p->lista()->model()->rowCount(), 2);
        QVERIFY(p->lista()->isVisible());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        // The loading flag has to drop on the failure path as well, not just after a good answer.
        QVERIFY(!c.cargando.value());
    }

    // El menú de un renglón: ocultar y eliminar van en el acto; un grupo sin id no hace nada;
    // un borrado que no contesta 204 avisa con su texto fijo.
    void menuDelRenglon() {
        // Row 0 has no id and row 1 has id 4; the two halves of the test use them in that order.
        backend_->responder("GET", "/grupos-compatibilidad", 200,
                            Json::array({grupo(std::nullopt, "SIN ID"), grupo(4, "DISCOS")}));
        auto* p = abrir();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        backend_->responder("PATCH", "/grupos-compatibilidad/4/ocultar", RespuestaFalsa::vacia());
        // A 200 with a body is deliberate: the controller takes just 204 as a successful delete,
        // so this has to end in an error.
        backend_->responder("DELETE", "/grupos-compatibilidad/4", 200, Json{{"ok", true}});
        // Opens the menu of a row, checks its three texts in order and triggers one action, found
        // by object name rather than by its visible text.
        const auto elegir = [&](int fila, const char* accion) {
            p->abrirMenuDe(fila);
            QMenu* menu = p->lista()->findChild<QMenu*>(QStringLiteral("menuGrupoCompatibilidad"));
            QVERIFY(menu);
            QStringList textos;
            for (QAction* a : menu->actions())
                textos << a->text();
            QCOMPARE(textos, (QStringList{"Editar", "Ocultar", "Eliminar permanente"}));
            menu->findChild<QAction*>(QString::fromLatin1(accion))->trigger();
            // Triggering an action from code does not close the menu as a user's click would.
            menu->close();
        };
        // Forgets the opening load, so the counts below start at zero.
        backend_->olvidarPeticiones();
        elegir(0, "ocultar");
        elegir(0, "eliminar");
        elegir(0, "editar");
        QTest::qWait(20);
        QVERIFY(!dialogoNombre());
        QCOMPARE(backend_->cuantas(), 0);

        elegir(1, "ocultar");
        QTRY_COMPARE(backend_->cuantas("GET", "/grupos-compatibilidad"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Grupo de compatibilidad ocultado"));
        elegir(1, "eliminar");
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QVERIFY2(mensajeDelAviso().contains(QStringLiteral("No se pudo eliminar el grupo de compatibilidad")),
                 qPrintable(mensajeDelAviso()));
        // The count goes from 0 to 1 with the reload after hiding and stays at 1 here: a failed
        // delete does not reload the list.
        QCOMPARE(backend_->cuantas("GET", "/grupos-compatibilidad"), 1);
    }

private:
    // Returns null if the navigator refuses the route or the current screen is of another type.
    // The navigator's stack owns the screen, so callers just borrow the pointer.
    CompatibilidadArticulosPantalla* abrir() {
        if (!nav_->irA(QStringLiteral("/compatibilidad-articulos"))) return nullptr;
        return qobject_cast<CompatibilidadArticulosPantalla*>(nav_->pantallaActual());
    }

    // Holds the real "/" attachment between init() and cleanup().
    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    QStackedWidget* pila_ = nullptr;
    std::unique_ptr<Navegador> nav_;
    // QtTest runs all the test functions on one object, so cleanup() must empty this list or
    // notices would carry over.
    QStringList avisos_;
};

NUVRA_PRUEBA(PruebaCompatibilidadArticulos)
#include "prueba_compatibilidad_articulos.moc"
