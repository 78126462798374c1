#pragma once

#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

enum class PermisoSistema { notificaciones, camara, calendarioCompleto, calendarioSoloEscritura };
enum class EstadoPermiso { concedido, denegado, denegadoPermanente, restringido, limitado };

// La facilidad de permisos del sistema operativo: leer el estado de un permiso, pedirlo y
// abrir la página del programa en los ajustes del sistema. Las pruebas ponen un doble.
class PermisosSistema {
public:
    virtual ~PermisosSistema() = default;
    virtual QCoro::Task<EstadoPermiso> estado(PermisoSistema permiso) = 0;
    virtual QCoro::Task<EstadoPermiso> pedir(PermisoSistema permiso) = 0;
    virtual QCoro::Task<> abrirAjustesDeLaApp() = 0;

    static std::shared_ptr<PermisosSistema> actual();
    // Con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<PermisosSistema> permisos);
};

// En el escritorio el sistema no pide permiso por programa para avisos, cámara ni
// calendario: todos están concedidos y no hay página de ajustes que abrir.
class PermisosSistemaEscritorio : public PermisosSistema {
public:
    QCoro::Task<EstadoPermiso> estado(PermisoSistema permiso) override;
    QCoro::Task<EstadoPermiso> pedir(PermisoSistema permiso) override;
    QCoro::Task<> abrirAjustesDeLaApp() override;
};

} // namespace nuvra
