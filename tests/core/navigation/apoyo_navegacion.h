#pragma once

#include "core/auth/ganchos_sesion.h"

// Apoyo de las pruebas de navegación y de las pantallas de sesión: un arranque completo
// del programa sobre una ventana, pantallas de muestra para las rutas que aún no tienen la
// suya y la lectura del aviso en pantalla.

#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "initial_binding.h"
#include "marco/navegacion/navegador.h"
#include "myapp.h"
#include "routes/app_pages.h"

#include <QLabel>
#include <QMainWindow>
#include <memory>
#include <utility>

namespace nuvra::pruebas {

// Pone en una ruta una pantalla de muestra (una etiqueta con el nombre de la ruta) y al
// terminar devuelve la que tenía.
class PantallaDeMuestra {
public:
    explicit PantallaDeMuestra(QString ruta, std::function<void()> enlace = {})
        : ruta_(std::move(ruta)) {
        const QString nombre = ruta_;
        previo_ = AppPages::reemplazarAdjunto(ruta_, AppPages::Adjunto{[nombre] {
                                                                           auto* l = new QLabel(nombre);
                                                                           l->setObjectName(
                                                                               QStringLiteral("muestra"));
                                                                           return l;
                                                                       },
                                                                       std::move(enlace)});
    }
    ~PantallaDeMuestra() { AppPages::reemplazarAdjunto(ruta_, std::move(previo_)); }

private:
    QString ruta_;
    AppPages::Adjunto previo_;
};

// El programa entero: registro de servicios, aplicación raíz y ruta inicial.
struct ProgramaEnVentana {
    std::unique_ptr<QMainWindow> ventana = std::make_unique<QMainWindow>();
    Myapp* app = nullptr;

    explicit ProgramaEnVentana(int ancho = 1100, int alto = 720) {
        InitialBinding().dependencies();
        // La descarga del catálogo tras entrar no es lo que miran estas pruebas, y seguiría
        // corriendo cuando la prueba ya desmontó el registro.
        GanchosSesion::actuales().pullCatalogoSiOnline = []() -> QCoro::Task<> { co_return; };
        ventana->resize(ancho, alto);
        app = &Myapp::ejecutar(*ventana);
        ventana->show();
    }
    Navegador& nav() const { return app->navegador(); }
};

// Título y mensaje del aviso en pantalla; vacíos si no hay.
inline std::pair<QString, QString> avisoActual() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return {t ? t->texto() : QString(), m ? m->texto() : QString()};
}

} // namespace nuvra::pruebas
