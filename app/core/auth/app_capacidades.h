#pragma once

#include "marco/json/json_fwd.h"

#include <QSet>
#include <QString>
#include <optional>

namespace nuvra {

// El registro de acceso del usuario en la empresa activa: el rol, los códigos que concedió
// el servidor, dos derechos de campo y el indicador de superadministrador. Es el único sitio
// donde se decide el acceso. Inmutable: cada carga publica uno nuevo.
//
// Con la lista de códigos vacía valen los valores por omisión del rol; en cuanto hay un
// solo código, solo cuentan los códigos (y el administrador, que lo puede todo).
class AppCapacidades {
public:
    struct Datos {
        QString rol;
        bool puedeUsuarios = false;
        bool puedeReportes = false;
        bool puedeEditarArticulos = false;
        bool puedeEliminarArticulos = false;
        bool puedeCobranza = false;
        bool puedeVentas = false;
        bool puedeCrm = false;
        QSet<QString> permisos;
        bool verPrecioCompra = false;
        bool verProveedor = false;
        bool esSuperAdmin = false;
    };

    explicit AppCapacidades(Datos datos);

    // De la respuesta de capacidades del servidor. Lanza ErrorFormato cuando "permisos" o
    // "empresas" vienen y no son listas.
    static AppCapacidades desdeJson(const Json& respuesta);
    // Los valores por omisión de un rol; sin rol, "INSTALADOR".
    static AppCapacidades desdeRol(const std::optional<QString>& rol);
    // El registro que queda al cerrar la sesión: nada se concede.
    static AppCapacidades sesionCerrada();

    const QString& rol() const { return d_.rol; }
    bool puedeUsuarios() const { return d_.puedeUsuarios; }
    bool puedeReportes() const { return d_.puedeReportes; }
    bool puedeEditarArticulos() const { return d_.puedeEditarArticulos; }
    bool puedeEliminarArticulos() const { return d_.puedeEliminarArticulos; }
    bool puedeCobranza() const { return d_.puedeCobranza; }
    bool puedeVentas() const { return d_.puedeVentas; }
    bool puedeCrm() const { return d_.puedeCrm; }
    const QSet<QString>& permisos() const { return d_.permisos; }
    bool verPrecioCompra() const { return d_.verPrecioCompra; }
    bool verProveedor() const { return d_.verProveedor; }
    bool esSuperAdmin() const { return d_.esSuperAdmin; }

    bool esAdministrador() const;
    // ¿Tiene el código? Los códigos se comparan exactos, mayúsculas incluidas.
    bool tiene(const QString& codigo) const;
    // ¿Tiene alguno de los códigos?
    bool tieneAlguno(std::initializer_list<const char*> codigos) const;

    bool puedeVerMonitoreo() const;
    bool puedeConfigurarMonitoreo() const;
    bool puedeVerFlota() const;
    bool puedeVerFlotaHoja() const;
    bool puedeVerFlotaAdmin() const;
    bool puedeAsignarFlota() const;
    bool puedeVerTrayectoFlota() const;
    bool puedeLimpiarGpsFlota() const;
    bool puedeVerTareas() const;
    bool puedeVerEquipoTareas() const;
    bool puedeCrearTareas() const;
    bool puedeVerEquipoAgenda() const;
    bool puedeVerEquipoHojas() const;
    bool puedeCitaProveedor() const;
    bool puedeTabVenta() const;
    bool puedeTabCrearVenta() const;
    bool puedeVerTodasVentas() const;
    bool puedeTabProductos() const;
    bool puedeImprimirEtiquetas() const;
    bool puedeAgregarArticulo() const;
    bool puedeVerMenuArticulos() const;
    bool puedeVerDepartamentosArticulos() const;
    bool puedeVerNotasInternasArticulo() const;
    bool puedeVerUrlWebArticulo() const;
    bool puedeListarProveedores() const;
    bool puedeVerAlmacen() const;
    bool puedeReportesAlmacen() const;
    bool puedeSeriesAlmacen() const;
    bool puedeDevolverAProveedor() const;
    bool puedeVerKardex() const;
    bool puedeAjustarInventario() const;
    bool puedeVerDeudas() const;
    bool puedeMutarDeudas() const;
    bool puedeVerAhorros() const;
    bool puedeMutarAhorros() const;
    bool puedeVerGarantiasComposturas() const;
    bool puedeMutarGarantiasComposturas() const;
    bool puedeVerLicencias() const;
    bool puedeCrearLicencias() const;
    bool puedeEditarLicencias() const;
    bool puedeVerEtiquetasCable() const;
    bool puedeMutarEtiquetasCable() const;
    bool puedeVerDatosEmpresa() const;
    bool puedeConfigurarIa() const;

private:
    bool fallbackCodigo(const QString& codigo) const;

    Datos d_;
};

} // namespace nuvra
