#pragma once

#include "apoyo/archivos_falsos.h"
#include "apoyo/esperar.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "modulos/datos_empresa/datos_empresa_binding.h"
#include "modulos/datos_empresa/datos_empresa_controller.h"
#include "modulos/ventas/pdf/share_ticket_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

namespace nuvra::pruebas {

// La hoja de compartir falsa, y el selector de archivos que contesta lo que se le diga y
// cuenta cuántas veces se abrió.
class ArchivosDatosEmpresa : public PlataformaArchivosFalsa {
public:
    QStringList elegir;
    int selectoresAbiertos = 0;
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override {
        ++selectoresAbiertos;
        co_return elegir;
    }
};

inline Json empresaJson(qint64 id, const char* nombre, Json extra = Json::object()) {
    Json e{{"idEmpresa", id}, {"nombreEmpresa", nombre}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

inline Json listaEmpresas(Json empresas) {
    return Json{{"empresas", std::move(empresas)}};
}

inline std::pair<QString, QString> avisoDatosEmpresa() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return {t ? t->texto() : QString(), m ? m->texto() : QString()};
}

// El servidor falso, la capa sin conexión, la sesión con token y los servicios que usa la
// pantalla, con el rol y los códigos que pida cada prueba.
class MontajeDatosEmpresa : protected MontajeVentas {
protected:
    void montarDatosEmpresa() {
        montarVentas();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        r.crear<ShareTicketService>();
        archivos_ = std::make_shared<ArchivosDatosEmpresa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = abrirVentanaPrueba(1100, 900);
    }
    void desmontarDatosEmpresa() {
        // La ventana primero: el aviso se va con ella en el acto, no en la vuelta siguiente
        // (cuando la próxima prueba ya rehízo el entorno).
        ventana_.reset();
        AppBanner::cerrarActual();
        for (auto* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PlataformaArchivos::reemplazar(nullptr);
        archivos_.reset();
        desmontarVentas();
    }
    // El rol del perfil y los derechos de la sesión.
    void comoUsuario(const QString& rol, const QStringList& codigos = {}) {
        AppCapacidades::Datos d;
        d.rol = rol;
        for (const auto& k : codigos)
            d.permisos.insert(k);
        buscar<CapacidadesService>().capacidades =
            codigos.isEmpty() ? AppCapacidades::desdeRol(rol) : AppCapacidades(d);
        backend_->responder("GET", "/auth/me", 200,
                            Json{{"usuario", {{"usuario", "ana"}, {"rol", rol.toStdString()}}}});
    }
    // El controlador hecho por su enlace, con la lista y los derechos ya cargados; a quien no
    // puede ver el módulo, ya con el aviso de que se cerró (no carga nada).
    DatosEmpresaController& abrir() {
        DatosEmpresaBinding().dependencies();
        auto& c = buscar<DatosEmpresaController>();
        const bool listo = hastaQue([&] {
            return !c.cargando.value() &&
                   (backend_->cuantas("GET", "/auth/me") >= 1 || avisoDatosEmpresa().first == u"Sin permiso");
        });
        if (!listo) qWarning("La pantalla de datos de empresa no terminó de abrir");
        QTest::qWait(20);
        return c;
    }
    int filasOutbox() { return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(); }

    std::shared_ptr<ArchivosDatosEmpresa> archivos_;
    std::unique_ptr<QMainWindow> ventana_;
};

} // namespace nuvra::pruebas
