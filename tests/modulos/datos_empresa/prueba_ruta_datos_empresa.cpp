/*
 * Drives a real Navegador over a QStackedWidget to check how the company data screen is entered
 * and left: from the home card, by going back, and when the capabilities change while it is open.
 * init() swaps the "/" page for a bare label and cleanup() puts the saved one back, because the
 * replacement is made through a static call and would outlive the fixture. Each test signs in a
 * role and prepares the backend replies before it navigates.
 */
#include "apoyo/prueba.h"
#include "apoyo_datos_empresa.h"
#include "marco/navegacion/navegador.h"
#include "modulos/datos_empresa/datos_empresa_pantalla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"

#include <QLabel>
#include <QStackedWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

// Desde el inicio del usuario: la tarjeta "Datos de empresa" abre la pantalla con la
// empresa activa cargada, y quien no puede ver los datos no se queda en ella.
class PruebaRutaDatosEmpresa : public QObject, protected MontajeDatosEmpresa {
    Q_OBJECT

    QStackedWidget* pila_ = nullptr;
    std::unique_ptr<Navegador> nav_;
    AppPages::Adjunto previo_;

    // Finds the card by its visible title among those built for caps and opens its destination, so
    // a role that gets no such card fails here. QVERIFY returns from this helper only; the calling
    // test goes on after a failure.
    void abrirTarjeta(const AppCapacidades& caps) {
        bool hay = false;
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"Datos de empresa") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        QVERIFY(hay);
    }

private Q_SLOTS:
    void init() {
        montarDatosEmpresa();
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        // The navigator was built on *pila_, which belongs to the window, so it is destroyed
        // first, while the stack still exists.
        nav_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarDatosEmpresa();
    }

    void tarjetaAbreLaEmpresaActiva() {
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        // Company 6 is second in the list, so a screen that just took the first entry would load
        // 2, "Centro", and fail below.
        Registro::instancia().crear<EmpresaContextoService>().idEmpresaActiva = 6;
        backend_->responder("GET", "/empresas", 200,
                            listaEmpresas(Json::array({empresaJson(2, "Centro"), empresaJson(6, "Norte")})));
        abrirTarjeta(buscar<CapacidadesService>().capacidades.value());
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/datos-empresa"; }));
        auto* pantalla = qobject_cast<DatosEmpresaPantalla*>(nav_->tope()->pantalla.data());
        QVERIFY(pantalla);
        auto& c = buscar<DatosEmpresaController>();
        QVERIFY(hastaQue([&] { return c.idEmpresaEditada.value() == 6; }));
        QCOMPARE(c.nombre.value(), QStringLiteral("Norte"));
        QVERIFY(hastaQue(
            [&] { return pantalla->findChildren<QWidget*>(QStringLiteral("tarjetaEmpresa")).size() == 2; }));
        // Al salir de la ruta el controlador se va, y vuelve nuevo al entrar otra vez.
        QPointer<DatosEmpresaController> anterior(&c);
        nav_->volver();
        // The QPointer turns null only once the controller is destroyed, which need not happen
        // inside volver().
        QVERIFY(hastaQue([&] { return anterior.isNull(); }));
        abrirTarjeta(buscar<CapacidadesService>().capacidades.value());
        QVERIFY(hastaQue([&] { return registrado<DatosEmpresaController>(); }));
    }

    // Los derechos llegan con el perfil: un rol sin los códigos cierra la pantalla al saberlo.
    void sinDerechoSeCierra() {
        comoUsuario(QStringLiteral("VENDEDOR"), {QStringLiteral("mod.empresa")});
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array()));
        backend_->retrasar("GET", "/auth/me", 300);
        QVERIFY(nav_->irA(QStringLiteral("/datos-empresa")));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/datos-empresa"));
        AppCapacidades::Datos otro;
        otro.rol = QStringLiteral("VENDEDOR");
        otro.permisos = {QStringLiteral("pag.ventas.crear")};
        // The role stays VENDEDOR and only the permission list differs, so it is the lost
        // permission that sends the route back to "/".
        buscar<CapacidadesService>().capacidades = AppCapacidades(otro);
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral("Sin permiso"),
                           QStringLiteral(u"Datos de empresa solo está disponible para administradores")));
    }
};

NUVRA_PRUEBA(PruebaRutaDatosEmpresa)
#include "prueba_ruta_datos_empresa.moc"
