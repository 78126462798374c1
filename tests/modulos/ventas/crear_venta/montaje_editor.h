/*
 * Gives the sales editor tests a shared base that prepares a stored user, the registered services
 * and an editor controller on top of the test backend. A test calls montarBase first, then
 * registrarServiciosEditor and crearEditor with the same tag. The preferences stay in memory and
 * are shared with the fixture, so a test can look at what was stored during its run. Two free
 * functions build sale lines and read the banner on screen.
 */
#pragma once

#include "apoyo/montaje_cliente.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/interceptor_http.h"
#include "marco/registro.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "services/api_ventas_service.h"

#include <chrono>
#include <memory>

namespace nuvra::pruebas {

// El texto del aviso en pantalla ("" sin aviso).
inline QString textoBannerEditor() {
    // No banner and a banner without that label both give an empty string, so callers can compare
    // the text without checking for null.
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// One text serves as both name and SKU. An empty idArticulo gives a line that has no article id.
inline VentaLinea lineaEditor(std::optional<qint64> idArticulo, const QString& nombre, double precio,
                              double cantidad) {
    VentaLinea l;
    l.idArticulo = idArticulo;
    l.nombreArticulo = nombre;
    l.sku = nombre;
    l.precioUnitario = precio;
    l.cantidad = cantidad;
    return l;
}

// El editor de ventas contra el servidor falso: el usuario 7 guardado, los ajustes, el
// cliente de ventas con límites cortos y los servicios del editor (con la etiqueta dada).
class MontajeEditor : protected MontajeCliente {
protected:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Borrowed pointer, set by montarBase and null until then.
    ApiVentasService* api_ = nullptr;

    void montarBase(qint64 idUsuario = 7) {
        prefs_ = montarBackend();
        // The user is written before AuthSessionStore is created, so the store finds a session
        // from its first read.
        prefs_->ponerEntero(AuthSessionStore::claveUsuarioId, idUsuario);
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioNombre, QStringLiteral("ana"));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        api_ = &servicio<ApiVentasService>();
        // Los límites del cliente son de 20 s: las pruebas de tiempo agotado no esperan tanto.
        auto limites = std::make_shared<InterceptorFunciones>();
        limites->pedir = [](PeticionHttp& p) -> QCoro::Task<DecisionHttp> {
            using namespace std::chrono_literals;
            // Applies to the requests that go through this client: an answer that takes longer
            // than 300 ms ends as a timeout. DecisionHttp::seguir then lets the request go on.
            p.limiteRecepcion = 300ms;
            co_return DecisionHttp::seguir();
        };
        api_->dio().agregarInterceptor(limites);
        r.crear<VentaDocumentoOperacionesService>();
    }

    void registrarServiciosEditor(const QString& tag = {}) {
        auto& r = Registro::instancia();
        // The tag is part of the registry key, so editors with different tags can each have their
        // own set of these services.
        r.poner<VentaLineasService>(std::make_unique<VentaLineasService>(), tag);
        r.poner<VentaBorradorService>(std::make_unique<VentaBorradorService>(), tag);
        r.poner<VentaPieCotizacionService>(std::make_unique<VentaPieCotizacionService>(), tag);
        r.poner<VentaClienteBusquedaService>(std::make_unique<VentaClienteBusquedaService>(), tag);
    }

    // The tag is passed twice: in the options, so the controller knows it, and as the registry
    // key. The registry takes ownership, and the returned reference is good while the controller
    // stays registered.
    CrearVentaController& crearEditor(const QString& tag = {}) {
        return Registro::instancia().poner<CrearVentaController>(
            std::make_unique<CrearVentaController>(OpcionesCrearVenta{.instanciaTag = tag}), tag);
    }

    // El borrador guardado con esa clave, tal cual.
    std::optional<Json> borradorGuardado(const QString& clave) const {
        // A missing key gives nullopt, which lets a test tell "no draft stored" from a draft with
        // content.
        const auto texto = prefs_->texto(clave);
        if (!texto) return std::nullopt;
        return json::parsear(*texto);
    }
};

} // namespace nuvra::pruebas
