#include "apoyo/avisos_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo/rastros_secretos.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "core/diagnostics/app_console_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/usuarios/administracion_usuarios_controller.h"
#include "modulos/usuarios/administracion_usuarios_pantalla.h"
#include "modulos/usuarios/formulario_usuario_cuerpo.h"
#include "routes/app_pages.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// The rows differ on purpose, and tests pick them by position. Row 0 is active and complete, with
// its role in lower case; row 1 is inactive, with its id as a string and "n" in lower case; row 2
// has a blank name and user and lacks role and state. The expected texts in tarjetaYMenu_data show
// how each gap is filled, and the path /usuarios/7/activo shows that the string id is read as 7.
Json usuariosDePrueba() {
    return Json::array({
        Json{{"idUsuario", 5},
             {"usuario", "ana"},
             {"rol", "vendedor"},
             {"activo", "S"},
             {"nombreCompleto", "Lic. Ana López"},
             {"telefono", "5512345678"},
             {"email", "ana@correo.mx"}},
        Json{{"idUsuario", "7"}, {"usuario", "beto"}, {"rol", "COBRADOR"}, {"activo", "n"}},
        Json{{"idUsuario", 9}, {"usuario", ""}, {"nombreCompleto", "  "}},
    });
}

// Gives null both when no dialog is open and when the top one is of another type, since
// qobject_cast accepts null. Tests therefore use it to get the page and also to check that it has
// closed.
PaginaModal* paginaArriba() {
    return qobject_cast<PaginaModal*>(DialogoKit::tope());
}

// Compares the name of the inner editor, not that of the wrapper around it. Null means that no
// such field exists, which edicion relies on to show that an existing user has no password field.
AppTextfieldRedondeado* campoEn(QWidget* raiz, const QString& nombre) {
    for (auto* f : raiz->findChildren<AppTextfieldRedondeado*>())
        if (f->editor() && f->editor()->objectName() == nombre) return f;
    return nullptr;
}

// Replaces the content instead of adding to it: the old text is selected and deleted before
// typing, so an empty texto leaves the field blank. The field must exist, because the result of
// campoEn is used without a check.
void teclear(QWidget* raiz, const QString& nombre, const QString& texto) {
    auto* l = campoEn(raiz, nombre)->lineaEdicion();
    l->selectAll();
    l->del();
    QTest::keyClicks(l, texto);
}

} // namespace

class PruebaAdministracionUsuarios : public QObject, protected MontajeVentas {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on a stack that belongs to ventana_, so cleanup has to destroy it before the window.
    std::unique_ptr<Navegador> nav_;
    AppPages::Adjunto previo_;

    // Looked up on each call rather than stored, because closing the session destroys the
    // controller and the next visit creates another one. A reference kept across that point would
    // dangle.
    AdministracionUsuariosController& c() { return buscar<AdministracionUsuariosController>(); }

    // Enters as a person would: grants the users permission, finds the card among those the home
    // screen offers for it, and opens the card's destination. Returns null if the card is missing
    // or the route is not reached, so callers must check the result before using it.
    AdministracionUsuariosPantalla* abrirDesdeInicio() {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.usuarios")};
        d.puedeUsuarios = true;
        const AppCapacidades caps(d);
        buscar<CapacidadesService>().capacidades = caps;
        // Counted before opening, so that a second visit waits for its own request. With one GET
        // already made, the wait below ends only when there are two.
        const int antes = backend_->cuantas("GET", "/usuarios");
        bool hay = false;
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"Usuarios") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        if (!hay) return nullptr;
        if (!hastaQue([&] { return nav_->nombreActual() == u"/administracion-usuarios"; })) return nullptr;
        auto* p = qobject_cast<AdministracionUsuariosPantalla*>(nav_->tope()->pantalla.data());
        // The count goes up when the request reaches the backend, before its answer has been
        // handled. Waiting for cargando to drop as well makes sure the rows are there when the
        // caller reads them.
        if (p)
            hastaQue([&] { return backend_->cuantas("GET", "/usuarios") > antes && !c().cargando.value(); });
        return p;
    }

    static QListView* lista(QWidget* p) { return p->findChild<QListView*>(QStringLiteral("listaUsuarios")); }

    // El formulario abierto encima de todo, tras pulsar `accion`.
    FormularioUsuarioCuerpo* formularioAbierto() {
        FormularioUsuarioCuerpo* f = nullptr;
        // The form opens through the event loop, so it may not exist yet when the click returns. f
        // is assigned again on each pass and stays null while the top page has no form.
        hastaQue([&] {
            auto* pagina = paginaArriba();
            f = pagina ? pagina->findChild<FormularioUsuarioCuerpo*>() : nullptr;
            return f != nullptr;
        });
        return f;
    }

    // Checks the object name as well, so the wait goes on while some other dialog is on top.
    DialogoKit* dialogoClave() {
        DialogoKit* d = nullptr;
        hastaQue([&] {
            d = DialogoKit::tope();
            return d && d->objectName() == u"dialogoRestablecerClave";
        });
        return d;
    }

private Q_SLOTS:
    void init() {
        montarVentas();
        auto& r = Registro::instancia();
        r.crear<AppConsoleService>();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        // The token is placed directly in memory, so the tests start with a session without going
        // through the login.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiUsuariosService>();
        r.crear<AuthEstadoAppService>();
        // These answers have to be set before the screen opens, because opening it loads the list
        // at once. Tests that need other rows replace the answer before they call
        // abrirDesdeInicio.
        backend_->responder("GET", "/auth/me", 200,
                            Json{{"usuario", {{"usuario", "jefa"}, {"rol", "VENDEDOR"}}}});
        backend_->responder("GET", "/usuarios", 200, usuariosDePrueba());

        ventana_ = abrirVentanaPrueba(420, 800);
        // An empty label takes the place of the real home page, which these tests do not need on
        // screen. The page table outlives each test, so the previous entry is kept for cleanup to
        // put back.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        // The navigator receives the stack by reference; the window owns the stack and must
        // outlive the navigator.
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    // Takes things down in the reverse order of their use: dialogs first, then the navigator, then
    // the window that holds its stack, and last the services and the backend that the screens rely
    // on.
    void cleanup() {
        borrarDialogosPrueba();
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        // Runs the pending deleteLater calls now. Otherwise those objects would be destroyed
        // later, when the services they may use are already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarVentas();
    }

    // La tarjeta del inicio abre la lista ya cargada, con los inactivos; al cerrar sesión el
    // controlador se va y la siguiente visita carga una lista nueva.
    void laTarjetaDelInicioAbreLaListaYSeVaConLaSesion() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        const auto pedida = backend_->ultima();
        QCOMPARE(pedida.parametro(QStringLiteral("todos")), QStringLiteral("1"));
        QVERIFY(!pedida.tieneParametro(QStringLiteral("q")));
        const auto usuarios = c().usuarios.value();
        QCOMPARE(usuarios.size(), 3);
        QTRY_VERIFY(lista(p)->isVisible());
        QCOMPARE(lista(p)->model()->index(0, 0).data().toString(), QStringLiteral("Lic. Ana López"));

        // A QPointer becomes null when its object is destroyed, so it can tell that the controller
        // is really gone and not just replaced in the registry.
        QPointer<AdministracionUsuariosController> anterior(&c());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        esperar(buscar<AuthEstadoAppService>().limpiarTrasCierreSesion());
        QVERIFY(hastaQue([&] { return anterior.isNull(); }));
        QVERIFY(abrirDesdeInicio());
        // One load for each visit: the second one comes from the new controller, not from rows
        // kept by the first.
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 2);
    }

    void tarjetaYMenu_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("conmutar");
        // The initial comes from the whole display name, title included: "Lic. Ana López" gives L
        // and not A.
        QTest::newRow("activo con datos")
            << 0 << QStringLiteral("Lic. Ana López") << QStringLiteral("L")
            << QStringLiteral("ana · VENDEDOR · Activo · 5512345678 · ana@correo.mx")
            << QStringLiteral("eliminar");
        // Without a full name the user name is shown, and the missing phone and email leave no
        // empty separators behind.
        QTest::newRow("inactivo sin nombre")
            << 1 << QStringLiteral("beto") << QStringLiteral("B")
            << QStringLiteral("beto · COBRADOR · Inactivo") << QStringLiteral("reactivar");
        // A name made of spaces counts as no name, and with no user either the title is empty and
        // the initial is "?". The subtitle still starts with a separator, because the empty user
        // keeps its place while phone and email are dropped. A missing role reads as INSTALADOR
        // and a missing state as Activo.
        QTest::newRow("sin nombre alguno")
            << 2 << QString() << QStringLiteral("?") << QStringLiteral(" · INSTALADOR · Activo")
            << QStringLiteral("eliminar");
    }
    void tarjetaYMenu() {
        QFETCH(int, fila);
        QFETCH(QString, titulo);
        QFETCH(QString, inicial);
        QFETCH(QString, subtitulo);
        QFETCH(QString, conmutar);
        // Needs no screen: the row goes straight through fromJson and the controller's static
        // functions.
        const UsuarioAdmin u = UsuarioAdmin::fromJson(usuariosDePrueba().at(fila));
        QCOMPARE(u.nombreParaMostrar(), titulo);
        QCOMPARE(AdministracionUsuariosController::inicialAvatar(u), inicial);
        QCOMPARE(AdministracionUsuariosController::subtitulo(u), subtitulo);
        QStringList valores, textos;
        for (const auto& [t, v] : AdministracionUsuariosController::opcionesMenu(u)) {
            textos << t;
            valores << v;
        }
        // The order matters here, since the checks below read position 1 as the first role and
        // position 5 as the entry that switches the state.
        QCOMPARE(valores, (QStringList{"editar", "ADMINISTRADOR", "VENDEDOR", "COBRADOR", "INSTALADOR",
                                       conmutar, "clave"}));
        QCOMPARE(textos.at(1), QStringLiteral("Rol: ADMINISTRADOR"));
        QCOMPARE(textos.at(5), conmutar == u"eliminar" ? QStringLiteral("Eliminar (desactivar)")
                                                       : QStringLiteral("Reactivar"));
    }

    // Teclear no busca; Enter y la lupa sí, y una búsqueda de espacios no manda "q".
    void laBusquedaSoloConEnterOLaLupa() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        auto* campo = campoEn(p, QStringLiteral("busquedaUsuario"));
        QTest::keyClicks(campo->lineaEdicion(), QStringLiteral("   "));
        // A request that should not happen cannot be polled for, so the test gives it 50 ms to
        // appear. The count of 1 is the load made on opening.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 1);
        QTest::keyClick(campo->lineaEdicion(), Qt::Key_Return);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 2; }));
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("q")));
        // The text is trimmed before it is sent, so " ana " arrives as "ana", just as the three
        // spaces above were reduced to nothing and left q out.
        teclear(p, QStringLiteral("busquedaUsuario"), QStringLiteral(" ana "));
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 2);
        QTest::mouseClick(p->findChild<QToolButton*>(QStringLiteral("buscarUsuario")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 3; }));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("ana"));

        // Si falla, la lista se queda y el aviso dice la causa.
        backend_->responder("GET", "/usuarios", 500, Json{{"mensaje", "caído"}});
        esperar(c().cargarLista());
        // The three rows are those of the previous load: a failed request must not empty the list.
        QCOMPARE(c().usuarios.value().size(), 3);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QVERIFY(!mensajeDelAviso().isEmpty());
    }

    // Alta: las dos revisiones antes de pedir nada, la llave con su forma y sin los datos en
    // blanco; después se cierra y la lista se vuelve a pedir.
    void altaDeUsuario() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        QTest::mouseClick(p->findChild<QToolButton*>(QStringLiteral("nuevoUsuario")), Qt::LeftButton);
        auto* f = formularioAbierto();
        QVERIFY(f);
        QCOMPARE(paginaArriba()->barra()->etiquetaTitulo()->text(), QStringLiteral("Nuevo usuario"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("rol"))->currentText(),
                 QStringLiteral("INSTALADOR"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("nomenclatura"))->currentText(),
                 QStringLiteral("Nada"));
        auto* guardar = f->findChild<AppButtonPrimary*>(QStringLiteral("guardarUsuario"));
        QCOMPARE(guardar->etiqueta(), QStringLiteral("Crear usuario"));

        // After trimming, " x " has one character, under the minimum of two. The password typed
        // next has exactly eight, so the user name is the one thing that can be rejected.
        teclear(f, QStringLiteral("usuarioCtrl"), QStringLiteral(" x "));
        teclear(f, QStringLiteral("claveCtrl"), QStringLiteral("12345678"));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(hastaQue([] { return mensajeDelAviso() == u"El usuario debe tener al menos 2 caracteres"; }));
        teclear(f, QStringLiteral("usuarioCtrl"), QStringLiteral("carla"));
        teclear(f, QStringLiteral("claveCtrl"), QStringLiteral("1234567"));
        // Waits until the button is enabled again, because a click on a disabled button is lost
        // and the second check would not run.
        QVERIFY(hastaQue([&] { return guardar->isEnabled(); }));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(hastaQue([] { return mensajeDelAviso() == u"La clave debe tener al menos 8 caracteres"; }));
        // Both rejections happen before anything is sent, and the form stays open to be corrected.
        QCOMPARE(backend_->cuantas("POST", "/usuarios"), 0);
        QVERIFY(paginaArriba());

        backend_->responder("POST", "/usuarios", 200, Json{{"idUsuario", 20}, {"usuario", "carla"}});
        // The password goes out exactly as typed, outer spaces included. The name is trimmed at
        // its ends but keeps the double space inside, and with the title in front it becomes "Ing.
        // Carla  Ruiz".
        teclear(f, QStringLiteral("claveCtrl"), QStringLiteral(" abc 123 "));
        teclear(f, QStringLiteral("nombreCtrl"), QStringLiteral("  Carla  Ruiz "));
        f->findChild<QComboBox*>(QStringLiteral("nomenclatura"))->setCurrentText(QStringLiteral("Ing."));
        teclear(f, QStringLiteral("emailCtrl"), QStringLiteral("   "));
        QVERIFY(hastaQue([&] { return guardar->isEnabled(); }));
        QTest::mouseClick(guardar, Qt::LeftButton);
        // The second GET is the reload that follows a successful save, so by then the POST has
        // been answered and the form must already be closed.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 2; }));
        QVERIFY(!paginaArriba());
        const auto alta = backend_->peticiones("POST", "/usuarios").last();
        // Compares the keys and their order. The email made of spaces and the untouched fields are
        // left out of a new user, unlike an edit, which sends them empty.
        QCOMPARE(clavesDe(alta.json()), (QStringList{"usuario", "clave", "rol", "nombreCompleto"}));
        QCOMPARE(alta.json().at("clave"), Json(" abc 123 "));
        QCOMPARE(alta.json().at("nombreCompleto"), Json("Ing. Carla  Ruiz"));
        QCOMPARE(alta.json().at("rol"), Json("INSTALADOR"));
        QVERIFY(QRegularExpression(QStringLiteral("^usuario-carla-\\d{13}$"))
                    .match(alta.cabecera(QStringLiteral("Idempotency-Key")))
                    .hasMatch());
        QCOMPARE(tituloDelAviso(), QStringLiteral("OK"));
    }

    void edicion_data() {
        QTest::addColumn<QString>("nombreInicial");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombreVisto");
        QTest::addColumn<QString>("nuevoTitulo");
        QTest::addColumn<QString>("nuevoNombre");
        QTest::addColumn<QString>("enviado");
        // An empty nuevoTitulo means that the form is saved untouched, so splitting the title on
        // opening and joining it on saving must give back the same text.
        QTest::newRow("Lic. sin cambios") << "Lic. Ana López"
                                          << "Lic."
                                          << "Ana López" << QString() << QString() << "Lic. Ana López";
        // A title alone is not a name: with "Dr." chosen and the name cleared, an empty string is
        // sent.
        QTest::newRow("Dr. sin nombre") << "Lic. Ana López"
                                        << "Lic."
                                        << "Ana López"
                                        << "Dr."
                                        << ""
                                        << "";
        // Nothing stored shows as "Nada". The spaces around the typed name are removed before
        // joining, so a single space follows "Arq.".
        QTest::newRow("recorte con un espacio") << ""
                                                << "Nada"
                                                << ""
                                                << "Arq."
                                                << "  Ana Paz  "
                                                << "Arq. Ana Paz";
    }
    // Editar: el título se separa al abrir y se une al guardar; el usuario no se edita y va
    // sin clave; se mandan todos los campos, aun vacíos.
    void edicion() {
        QFETCH(QString, nombreInicial);
        QFETCH(QString, titulo);
        QFETCH(QString, nombreVisto);
        QFETCH(QString, nuevoTitulo);
        QFETCH(QString, nuevoNombre);
        QFETCH(QString, enviado);
        Json filas = usuariosDePrueba();
        filas[0]["nombreCompleto"] = nombreInicial.toStdString();
        backend_->responder("GET", "/usuarios", 200, filas);
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The click goes to the viewport because that is the widget of an item view that receives
        // the mouse, and visualRect is given in its coordinates.
        QTest::mouseClick(lista(p)->viewport(), Qt::LeftButton, {},
                          lista(p)->visualRect(lista(p)->model()->index(0, 0)).center());
        auto* f = formularioAbierto();
        QVERIFY(f);
        QCOMPARE(paginaArriba()->barra()->etiquetaTitulo()->text(), QStringLiteral("Usuario · ana"));
        QVERIFY(!campoEn(f, QStringLiteral("claveCtrl")));
        QVERIFY(campoEn(f, QStringLiteral("usuarioCtrl"))->lineaEdicion()->isReadOnly());
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("nomenclatura"))->currentText(), titulo);
        QCOMPARE(campoEn(f, QStringLiteral("nombreCtrl"))->texto(), nombreVisto);
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("estadoUsuario"))->text(),
                 QStringLiteral("Estado: Activo"));
        QVERIFY(f->findChild<QPushButton*>(QStringLiteral("permisosAcl")));
        if (!nuevoTitulo.isEmpty())
            f->findChild<QComboBox*>(QStringLiteral("nomenclatura"))->setCurrentText(nuevoTitulo);
        // Depends on nuevoTitulo and not on nuevoNombre, so that the "Dr." case does clear the
        // name instead of skipping this step.
        if (!nuevoTitulo.isEmpty()) teclear(f, QStringLiteral("nombreCtrl"), nuevoNombre);
        const DatosFormularioUsuario d = f->datos();
        QCOMPARE(d.usuario, QStringLiteral("ana"));
        QCOMPARE(d.clave, QString());

        // Dos pulsaciones seguidas: una sola petición.
        backend_->responder("PUT", "/usuarios/5",
                            RespuestaFalsa::json(200, Json{{"idUsuario", 5}}).conRetraso(150));
        // The answer is delayed 150 ms, and no events run between the two calls, so the second
        // arrives while the first save is still in progress and must be ignored.
        f->guardar();
        f->guardar();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 2; }));
        QCOMPARE(backend_->cuantas("PUT", "/usuarios/5"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/usuarios/5").last().json();
        QCOMPARE(clavesDe(cuerpo), (QStringList{"nombreCompleto", "telefono", "direccion", "email",
                                                "cedulaProfesional", "rol"}));
        QCOMPARE(cuerpo.at("nombreCompleto"), Json(enviado.toStdString()));
        QCOMPARE(cuerpo.at("direccion"), Json(""));
        // The row came with "vendedor" in lower case; the role is sent back in upper case.
        QCOMPARE(cuerpo.at("rol"), Json("VENDEDOR"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Usuario actualizado"));
    }

    // Un fallo al guardar deja el formulario abierto con lo tecleado.
    void unFalloDejaElFormularioAbierto() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        backend_->responder("PUT", "/usuarios/5", 409, Json{{"mensaje", "Teléfono repetido"}});
        // Started with lanzar and not waited for, because the test itself has to act on the form
        // that this call opens.
        lanzar(c().abrirEdicionUsuario(c().usuarios.value().at(0)));
        auto* f = formularioAbierto();
        QVERIFY(f);
        teclear(f, QStringLiteral("telCtrl"), QStringLiteral("5599"));
        f->guardar();
        QVERIFY(hastaQue([] { return tituloDelAviso() == u"Error"; }));
        // The error notice and the end of the save are waited for separately, so the test does not
        // depend on which comes first.
        QVERIFY(hastaQue([&] { return !f->guardando(); }));
        QVERIFY(paginaArriba());
        QCOMPARE(campoEn(f, QStringLiteral("telCtrl"))->texto(), QStringLiteral("5599"));
        // Only the load made on opening: a failed save does not ask for the list again.
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 1);
    }

    void claveNueva_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("cancelar");
        QTest::addColumn<bool>("enviada");
        QTest::newRow("siete") << QStringLiteral("1234567") << false << false;
        // The password is not trimmed before its length is measured, so eight spaces meet the
        // minimum and are sent as they are.
        QTest::newRow("ocho espacios") << QStringLiteral("        ") << false << true;
        // Long enough to be accepted, so pressing cancel is the one reason for not sending it.
        QTest::newRow("cancelada") << QStringLiteral("abcdefghij") << true << false;
    }
    void claveNueva() {
        QFETCH(QString, clave);
        QFETCH(bool, cancelar);
        QFETCH(bool, enviada);
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        backend_->responder("POST", "/usuarios/5/restablecer-clave", 200, Json::object());
        p->abrirMenu(0);
        QMenu* menu = nullptr;
        QVERIFY(hastaQue(
            [&] { return (menu = p->findChild<QMenu*>(QStringLiteral("menuUsuario"))) != nullptr; }));
        // The action is found by its menu value, the same "clave" that closes the list in
        // tarjetaYMenu. Calling trigger does not close the menu as a real click would, so it is
        // closed by hand.
        menu->findChild<QAction*>(QStringLiteral("clave"))->trigger();
        menu->close();
        auto* d = dialogoClave();
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("titulo"))->text(),
                 QStringLiteral("Restablecer clave de ana"));
        auto* campo = campoEn(d, QStringLiteral("nuevaClave"));
        QCOMPARE(campo->lineaEdicion()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(campo->lineaEdicion(), clave);
        QTest::mouseClick(
            d->findChild<QPushButton*>(cancelar ? QStringLiteral("cancelar") : QStringLiteral("guardar")),
            Qt::LeftButton);
        if (enviada) {
            QVERIFY(
                hastaQue([&] { return backend_->cuantas("POST", "/usuarios/5/restablecer-clave") == 1; }));
            const auto r = backend_->ultima();
            QCOMPARE(r.json().at("claveNueva"), Json(clave.toStdString()));
            QVERIFY(QRegularExpression(QStringLiteral("^reset-5-\\d{13}$"))
                        .match(r.cabecera(QStringLiteral("Idempotency-Key")))
                        .hasMatch());
            QVERIFY(hastaQue([] { return mensajeDelAviso() == u"Clave restablecida y sesiones cerradas"; }));
        } else {
            // Leaves time for a wrong request to show up before checking that there was none.
            QTest::qWait(80);
            QCOMPARE(backend_->cuantas("POST", "/usuarios/5/restablecer-clave"), 0);
            if (!cancelar)
                QCOMPARE(mensajeDelAviso(), QStringLiteral("La clave debe tener al menos 8 caracteres"));
        }
    }

    // Desactivar pregunta con el nombre entre comillas; a un inactivo no le pregunta nada.
    void desactivarYReactivar() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        backend_->responder("PATCH", "/usuarios/5/activo", 200, Json{{"idUsuario", 5}, {"activo", "N"}});
        backend_->responder("PATCH", "/usuarios/7/activo", 200, Json{{"idUsuario", 7}, {"activo", "S"}});
        // The call stays pending until the confirmation page is answered, so it is launched
        // without waiting and the test answers the page itself.
        lanzar(c().elegirDelMenu(c().usuarios.value().at(0), QStringLiteral("eliminar")));
        PaginaModal* modal = nullptr;
        QVERIFY(hastaQue([&] { return (modal = paginaArriba()) != nullptr; }));
        QCOMPARE(modal->barra()->etiquetaTitulo()->text(), QStringLiteral("Desactivar usuario"));
        QCOMPARE(modal->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 QStringLiteral(
                     "¿Desactivar a \"Lic. Ana López\"?\n\nNo se borra de la base de datos: se conserva "
                     "el historial (hojas, notas y documentos asociados). Solo deja de poder iniciar "
                     "sesión."));
        auto* si = modal->findChild<QPushButton*>(QStringLiteral("confirmar"));
        QCOMPARE(si->text(), QStringLiteral("Desactivar"));
        QTest::mouseClick(si, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios") == 2; }));
        QCOMPARE(backend_->peticiones("PATCH", "/usuarios/5/activo").last().json(), Json({{"activo", "N"}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Desactivado (conservado en historial)"));

        // Here esperar can run the call to its end, because an inactive user gets the notice
        // without a confirmation page to answer. No request is sent either, as the final count of
        // GETs shows.
        esperar(c().eliminarUsuario(c().usuarios.value().at(1)));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Ya está inactivo"));
        QVERIFY(!paginaArriba());
        // The fake backend keeps returning the same rows after each change, so row 1 is still
        // inactive and row 0 still active at this point.
        esperar(c().elegirDelMenu(c().usuarios.value().at(1), QStringLiteral("reactivar")));
        QCOMPARE(backend_->peticiones("PATCH", "/usuarios/7/activo").last().json(), Json({{"activo", "S"}}));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Usuario"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Reactivado"));

        // Cambiar el rol no pregunta ni avisa: solo recarga.
        AppBanner::cerrarActual();
        backend_->responder("PATCH", "/usuarios/5/rol", 200, Json{{"idUsuario", 5}, {"rol", "COBRADOR"}});
        esperar(c().elegirDelMenu(c().usuarios.value().at(0), QStringLiteral("COBRADOR")));
        // The last request being the list shows that the reload comes after the PATCH.
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/usuarios"));
        QCOMPARE(backend_->peticiones("PATCH", "/usuarios/5/rol").last().json(), Json({{"rol", "COBRADOR"}}));
        // Four loads: opening, deactivating, reactivating and changing the role. The attempt on
        // the inactive user adds none.
        QCOMPARE(backend_->cuantas("GET", "/usuarios"), 4);
        QVERIFY(!AppBanner::actual());
    }

    // Las claves de un alta y de un restablecimiento no quedan en la consola, las
    // preferencias, la cola ni la caché, tampoco cuando el servidor las rechaza.
    void lasClavesNoDejanRastro() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // Two different texts, so that a trace found at the end points to the operation that left
        // it.
        const QString claveAlta = QStringLiteral("Secreta-alta-991");
        const QString claveReset = QStringLiteral("Secreta-reset-552");
        backend_->responder("POST", "/usuarios", 500, Json{{"mensaje", "falló"}});
        DatosFormularioUsuario d;
        d.usuario = QStringLiteral("dora");
        d.clave = claveAlta;
        d.rol = QStringLiteral("VENDEDOR");
        // Passing nullopt in place of an existing user makes this a new user. The same data is
        // first rejected with a 500 and then accepted, so both outcomes have had their chance to
        // leave a trace.
        QVERIFY(!esperar(c().persistirFormulario(d, std::nullopt)));
        backend_->responder("POST", "/usuarios", 200, Json{{"idUsuario", 30}, {"usuario", "dora"}});
        QVERIFY(esperar(c().persistirFormulario(d, std::nullopt)));
        backend_->cortar("POST", "/usuarios/5/restablecer-clave");
        // The first pass finds the connection cut and ends in "Error"; the answer set at the end
        // of the loop body makes the second pass end in "OK".
        for (int i = 0; i < 2; ++i) {
            AppBanner::cerrarActual();
            lanzar(c().restablecerClave(c().usuarios.value().at(0)));
            auto* dlg = dialogoClave();
            QVERIFY(dlg);
            QTest::keyClicks(campoEn(dlg, QStringLiteral("nuevaClave"))->lineaEdicion(), claveReset);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("guardar")), Qt::LeftButton);
            // Sin conexión el cliente reintenta; lo que importa es el aviso final.
            QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/usuarios/5/restablecer-clave") > 0; }));
            // The request count is cumulative and is already above zero in the second pass, so
            // this wait on the title is what tells that the operation has ended. The wider limit
            // leaves room for the retries.
            QVERIFY(hastaQue(
                [i] { return tituloDelAviso() == (i == 0 ? QStringLiteral("Error") : QStringLiteral("OK")); },
                15000));
            backend_->responder("POST", "/usuarios/5/restablecer-clave", 200, Json::object());
        }
        // Checks that the console did record something; with an empty console, finding no password
        // in it would prove nothing.
        QVERIFY(!buscar<AppConsoleService>().entradas.value().isEmpty());
        // An empty result means that the text was not found in any of the places searched.
        QCOMPARE(dondeQuedoSecreto(claveAlta), QString());
        QCOMPARE(dondeQuedoSecreto(claveReset), QString());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the definition.
NUVRA_PRUEBA(PruebaAdministracionUsuarios)
#include "prueba_administracion_usuarios.moc"
