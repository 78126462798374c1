#pragma once

#include "core/empresa/empresa_activa.h"
#include "marco/registro.h"
#include "models/empresa.h"

#include <QList>
#include <QProperty>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiEmpresaService;
class AppSettingsService;

// Los pasos que corren al aplicar o cambiar de empresa, en el orden en que corren. Cada
// módulo pone el suyo al registrarse (y lo quita al cerrarse); un paso sin poner es un
// servicio o pantalla que no está abierto, y se salta.
enum class PasoEmpresa {
    // Antes de cambiar: la lista de artículos suelta lo de la empresa anterior y se cierran
    // las pantallas de artículo abiertas ("/detalle-articulo", "/agregar-articulo").
    prepararListaArticulos,
    cerrarPantallasArticulo,
    // Almacenes por empresa: reciben el id nuevo (solo cuando es 1 o más).
    busquedaArticulos,
    carritoLocal,
    ventaBorrador,
    tareasPendientes,
    offlineCachePull,
    // Recargas del cambio de empresa, tras las capacidades.
    ventaLineas,
    listarArticulos,
    departamentos,
    etiquetasArticulos,
    listarProveedores,
    historialIngresosMercancia,
    ingresoRapido,
    crearVenta,
    kits,
    precargas,
    masVendidos,
    historialVentas,
    home,
    // Pantallas de los módulos de negocio: leen la empresa por la cabecera.
    listarClientes,
    cobranzaLista,
    cobranza,
    cobranzaCinta,
    cargosAuto,
    deudas,
    deudasCinta,
    deudasHistorial,
    ahorros,
    ahorrosCinta,
    ahorrosHistorial,
    crmAgenda,
    crmTareas,
    hojasTrabajo,
    crmExpediente,
    flota,
    listarGarantiasComposturas,
    conteos,
    kardex,
    devoluciones,
    listarLicencias,
    historialCortes,
    listaReinversionCompra,
    panelSaldosNegocio,
    emailConfig,
    mercadoPagoConfig,
    mercadoPagoConciliacion,
    iaConfig,
};

// La empresa activa y las empresas a las que el usuario puede entrar. Es el único dueño
// de la empresa activa: da su id a cada petición ("X-Id-Empresa"), la recuerda entre
// ejecuciones y, al cambiarla, avisa a cada almacén y pantalla que dependen de ella.
//
// Los cambios van de uno en uno: uno que llega mientras otro corre espera a que termine
// el paso en curso del anterior, y el anterior ya no corre sus pasos restantes. Así una
// respuesta lenta de la empresa anterior nunca queda puesta encima de la nueva.
class EmpresaContextoService : public Servicio {
    Q_OBJECT
public:
    // La misma clave que lee la subida de fondo sin el contexto registrado.
    static inline const QString& claveIdActiva = claveIdEmpresaActivaGuardada;

    using Paso = std::function<QCoro::Task<>(qint64 idEmpresa)>;

    EmpresaContextoService();

    void onInit() override;

    QProperty<qint64> idEmpresaActiva{0};
    QProperty<QList<Empresa>> empresas;
    QProperty<std::optional<Empresa>> empresaActiva;
    QProperty<bool> cargando{false};

    // El nombre recortado de la empresa activa; sin ella o en blanco, el de los ajustes.
    QString nombreEmpresaActiva() const;

    QCoro::Task<> cargarEmpresas(bool forzar = false);
    QCoro::Task<> cambiarEmpresa(Empresa empresa);

    void ponerPaso(PasoEmpresa paso, Paso funcion);
    void quitarPaso(PasoEmpresa paso);

Q_SIGNALS:
    void turnoLibre();

private:
    class Turno;

    QCoro::Task<> cargarIdPersistido_();
    QCoro::Task<> esperarTurno_();
    // Aplica la empresa. Con generación, se detiene en cuanto otro cambio la supera.
    QCoro::Task<> aplicarEmpresaActiva_(Empresa empresa, bool recargar, std::optional<quint64> generacion);
    QCoro::Task<> recargarModulosNegocio_(quint64 generacion);
    QCoro::Task<> persistirId_(qint64 id);
    // Corre el paso si está puesto; false si un cambio más nuevo ya lo superó.
    QCoro::Task<bool> correr_(PasoEmpresa paso, qint64 id, std::optional<quint64> generacion);
    bool vigente_(std::optional<quint64> generacion) const {
        return !generacion || *generacion == generacion_;
    }

    ApiEmpresaService& api_;
    AppSettingsService& ajustes_;
    std::map<PasoEmpresa, Paso> pasos_;
    bool enCurso_ = false;
    quint64 generacion_ = 0;
    // La empresa del último cambio pedido y aún sin terminar.
    std::optional<qint64> objetivo_;
};

} // namespace nuvra
