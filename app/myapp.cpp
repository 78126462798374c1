#include "myapp.h"

#include "core/diagnostics/app_console_service.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/aplicador_tema.h"
#include "core/theme/proveedor_tema_sistema.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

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
    : QObject(&ventana), ventana_(ventana) {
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

    pila_ = new QStackedWidget(&ventana_);
    pila_->setObjectName(QStringLiteral("pilaPaginas"));
    ventana_.setCentralWidget(pila_);
}

Myapp::~Myapp() {
    if (appActual() == this) appActual() = nullptr;
}

Myapp& Myapp::ejecutar(QMainWindow& ventana, std::unique_ptr<ProveedorTemaSistema> proveedorTema) {
    // La ventana es su dueña: vive lo mismo que ella.
    auto* app = new Myapp(ventana, std::move(proveedorTema));
    return *app;
}

Myapp* Myapp::actual() { return appActual(); }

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

void Myapp::ponerFabricaFranjaEstado(FabricaFranja f) { fabricaFranja() = std::move(f); }

void Myapp::ponerEnvolturaBarraNavegacion(EnvolturaPagina f) { envolturaBarra() = std::move(f); }

QWidget* Myapp::envolverPagina(QWidget* pagina) {
    auto* columna = new QWidget;
    columna->setObjectName(QStringLiteral("envolturaPagina"));
    auto* capa = new QVBoxLayout(columna);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    if (fabricaFranja()) {
        if (QWidget* franja = fabricaFranja()()) capa->addWidget(franja);
    }
    QWidget* cuerpo = envolturaBarra() ? envolturaBarra()(pagina) : pagina;
    capa->addWidget(cuerpo, 1);
    return columna;
}

void Myapp::alCambiarRuta(const QString& anterior, const QString& actual) {
    if (anterior == actual) return;
    if (auto* consola = buscarSiExiste<AppConsoleService>()) {
        const QString a = anterior.trimmed().isEmpty() ? QStringLiteral("(inicio)") : anterior.trimmed();
        const QString b = actual.trimmed().isEmpty() ? QStringLiteral("(sin ruta)") : actual.trimmed();
        consola->registrarInfo(QStringLiteral("Ruta: ") + a + QStringLiteral(" -> ") + b,
                               QStringLiteral("Navegacion"));
    }
}

} // namespace nuvra
