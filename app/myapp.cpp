#include "myapp.h"

#include "core/auth/ganchos_sesion.h"
#include "core/diagnostics/app_console_service.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/navigation/app_nav.h"
#include "core/navigation/rutas_shell.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/barra_navegacion_global.h"
#include "core/theme/aplicador_tema.h"
#include "core/theme/fuentes.h"
#include "core/theme/proveedor_tema_sistema.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/vigia_foco.h"
#include "marco/aplicacion.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "routes/app_pages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTranslator>
#include <QVBoxLayout>

namespace nuvra {

namespace {

Myapp*& appActual() {
    static Myapp* a = nullptr;
    return a;
}

Myapp::FabricaFranja& fabricaFranja() {
    static Myapp::FabricaFranja f;
    return f;
}

Myapp::EnvolturaPagina& envolturaBarra() {
    static Myapp::EnvolturaPagina f;
    return f;
}

} // namespace

Myapp::Myapp(QMainWindow& ventana, std::unique_ptr<ProveedorTemaSistema> proveedorTema)
    : QObject(&ventana)
    , ventana_(ventana) {
    appActual() = this;
    // Antes que cualquier paleta propia: el proveedor del tema del sistema toma la del
    // escritorio al crearse.
    aplicador_ = std::make_unique<AplicadorTema>(std::move(proveedorTema));
    configurarIdioma();

    // El tema sigue a la preferencia: el primer dibujo usa el valor que tenga en este
    // momento (claro, mientras no se hayan leído las preferencias guardadas) y cada
    // cambio posterior vuelve a pintar toda la aplicación, sin reiniciar.
    aplicarModoTema();
    if (auto* ajustes = buscarSiExiste<AppSettingsService>()) {
        alCambiar(this, ajustes->modoTema, [this](ModoTema) { aplicarModoTema(); });
    }

    // La franja de estado encabeza cada página; la columna de la envoltura la adopta.
    ponerFabricaFranjaEstado([]() -> QWidget* { return new OfflineStatusBanner; });
    // Bajo cada página, la barra del shell; ella misma decide en cada ruta si se ve.
    ponerEnvolturaBarraNavegacion([](QWidget* pagina) { return envolverConBarraNavegacionGlobal(pagina); });

    // El teclado y el lector de códigos, una vez para todas las pantallas: el foco nunca en
    // lo que no se ve, y el Enter de un escaneo nunca confirma nada.
    VigiaFoco::instalar();
    EntradaLectorTeclado::instalar();

    pila_ = new QStackedWidget(&ventana_);
    pila_->setObjectName(QStringLiteral("pilaPaginas"));
    ventana_.setCentralWidget(pila_);
    // La ventana puede verse ya, con la pantalla de arranque del lanzador, que esto quita: la pila
    // se muestra en el acto (un hijo nuevo de una ventana a la vista se mostraría en la vuelta
    // siguiente), así el siguiente dibujo ya es su primera pantalla y no el fondo vacío.
    pila_->show();

    navegador_ = new Navegador(*pila_, AppPages::paginas(), this);
    conectarNavegacion();
}

Myapp::~Myapp() {
    if (appActual() == this) appActual() = nullptr;
    if (Navegador::actual() == navegador_) AppTituloAppbar::ponerNavegacion(std::nullopt);
}

Myapp& Myapp::ejecutar(QMainWindow& ventana, std::unique_ptr<ProveedorTemaSistema> proveedorTema) {
    // La ventana es su dueña: vive lo mismo que ella.
    auto* app = new Myapp(ventana, std::move(proveedorTema));
    // La primera pantalla mide y dibuja texto: antes, las fuentes del programa registradas
    // (el tema solo tomó sus nombres; si otro hilo aún las registra, aquí se le espera).
    cargarFuentes();
    app->navegador_->reemplazarTodoCon(rutaInicial);
    return *app;
}

void Myapp::conectarNavegacion() {
    // Cada envoltura nace ya dentro de la pila: las partes con hoja de estilo propia (la
    // pantalla, la franja) se vuelven a pulir cada vez que cambian de padre, así lo hacen una
    // sola vez por nivel que les falta y no otra al entrar a la pila.
    navegador_->ponerEnvoltura([this](QWidget* pantalla) { return envolverPaginaEn(pantalla, pila_); });
    navegador_->ponerAlCambiarRuta(
        [this](const QString& anterior, const QString& actual) { alCambiarRuta(anterior, actual); });
    navegador_->ponerAviso([](const QString& mensaje) {
        if (auto* consola = buscarSiExiste<AppConsoleService>()) {
            consola->registrarWarning(mensaje, QStringLiteral("Navegacion"));
        } else {
            qWarning("%s", qUtf8Printable(mensaje));
        }
    });

    // Los ganchos buscan el navegador en cada uso: pueden sobrevivir a esta ventana.
    auto& g = GanchosSesion::actuales();
    g.rutaActual = [] {
        auto* nav = Navegador::actual();
        return nav ? nav->rutaActual() : QString();
    };
    g.reemplazarTodoCon = [](QString ruta) -> QCoro::Task<> {
        if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(ruta);
        co_return;
    };
    g.confirmar = [](QString titulo, QString mensaje, QString textoConfirmar) {
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(textoConfirmar), std::move(titulo));
    };

    EnlaceNavegacionBarra barra;
    barra.puedeVolver = [] {
        auto* nav = Navegador::actual();
        return nav && nav->puedeVolver();
    };
    barra.rutaActual = g.rutaActual;
    barra.volver = [] { AppNav::popRoute(); };
    barra.irAlInicio = [] {
        if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(QStringLiteral("/"));
    };
    AppTituloAppbar::ponerNavegacion(std::move(barra));
}

Myapp* Myapp::actual() {
    return appActual();
}

void Myapp::configurarIdioma() {
    // Español de México; los textos propios de Qt caen a "es" (y de ahí a es-ES) cuando
    // no hay traducción regional.
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    QLocale::setDefault(mx);
    const QString ruta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogo : {"qtbase", "qt"}) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(mx, QLatin1String(catalogo), QStringLiteral("_"), ruta)) {
            QCoreApplication::installTranslator(t.get());
            traductores_.push_back(std::move(t));
        }
    }
}

void Myapp::aplicarModoTema() {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    aplicador_->aplicar(ajustes ? ajustes->modoTema.value() : ModoTema::light);
}

void Myapp::ponerFabricaFranjaEstado(FabricaFranja f) {
    fabricaFranja() = std::move(f);
}

void Myapp::ponerEnvolturaBarraNavegacion(EnvolturaPagina f) {
    envolturaBarra() = std::move(f);
}

QWidget* Myapp::envolverPagina(QWidget* pagina) {
    return envolverPaginaEn(pagina, nullptr);
}

QWidget* Myapp::envolverPaginaEn(QWidget* pagina, QWidget* padre) {
    auto* columna = new QWidget(padre);
    columna->setObjectName(QStringLiteral("envolturaPagina"));
    auto* capa = new QVBoxLayout(columna);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    if (fabricaFranja()) {
        if (QWidget* franja = fabricaFranja()()) {
            // La franja aparece y se va sola; su renglón queda apartado aunque no se vea,
            // para que la página no salte bajo el puntero cada vez que lo hace.
            auto* renglon = new QWidget(columna);
            renglon->setObjectName(QStringLiteral("renglonFranjaEstado"));
            // La franja fija su alto.
            renglon->setFixedHeight(franja->minimumHeight());
            auto* r = new QVBoxLayout(renglon);
            r->setContentsMargins(0, 0, 0, 0);
            r->addWidget(franja);
            capa->addWidget(renglon);
        }
    }
    QWidget* cuerpo = envolturaBarra() ? envolturaBarra()(pagina) : pagina;
    capa->addWidget(cuerpo, 1);
    return columna;
}

void Myapp::alCambiarRuta(const QString& anterior, const QString& actual) {
    if (anterior == actual) return;
    for (auto* barra : pila_->findChildren<BarraNavegacionGlobal*>())
        barra->reevaluar();
    if (auto* consola = buscarSiExiste<AppConsoleService>()) {
        const QString a = anterior.trimmed().isEmpty() ? QStringLiteral("(inicio)") : anterior.trimmed();
        const QString b = actual.trimmed().isEmpty() ? QStringLiteral("(sin ruta)") : actual.trimmed();
        consola->registrarInfo(QStringLiteral("Ruta: ") + a + QStringLiteral(" -> ") + b,
                               QStringLiteral("Navegacion"));
    }
    if (esRutaShellVentas(actual)) {
        // El shell se refresca cuando ya está en pantalla, no a mitad del cambio.
        AplicacionNuvra::alTerminarFotograma(this, [] {
            const GanchosSesion& g = GanchosSesion::actuales();
            if (g.shellVentasRegistrado && g.shellVentasRegistrado() && g.refrescarShellAlVolverARuta)
                g.refrescarShellAlVolverARuta();
        });
        return;
    }
    const auto recarga =
        GanchosSesion::actuales().recargasAlEntrarRuta.value(ruta::nombreSinConsulta(actual).trimmed());
    if (recarga) recarga();
}

} // namespace nuvra
