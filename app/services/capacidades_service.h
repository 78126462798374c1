#pragma once

#include "core/auth/app_capacidades.h"
#include "core/auth/fuente_capacidades.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <QProperty>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las capacidades del usuario en la empresa activa durante todo el proceso. Se cargan de
// "/capacidades/me"; el rol y los códigos de la última carga buena quedan en las
// preferencias para que, sin servidor, la interfaz siga mostrando lo último conocido. Esa
// copia solo sirve a la interfaz: el servidor vuelve a decidir cada operación. Al crearse
// se da a conocer al núcleo como su FuenteCapacidades.
class CapacidadesService : public ApiClienteBase, public FuenteCapacidades {
    Q_OBJECT
public:
    static inline const QString clavePermisos = QStringLiteral("capacidades_permisos");
    static inline const QString claveRol = QStringLiteral("capacidades_rol");

    CapacidadesService();

    void onInit() override;

    // FuenteCapacidades
    AppCapacidades capacidadesActuales() const override { return capacidades.value(); }
    void vigilarCambios(const QString& nombreVigia, std::function<void()> alCambiar) override;

    // ¿Permite la sesión `codigo`? Sin el servicio registrado no se restringe nada.
    static bool permite(const QString& codigo);

    // Hasta la primera carga, los valores por omisión de "INSTALADOR".
    QProperty<AppCapacidades> capacidades{AppCapacidades::desdeRol(std::nullopt)};

    // Carga, guarda y, si algo falla, cae a lo que hay, a la copia guardada o al rol.
    // Nunca falla. Las cargas pueden cruzarse (por ejemplo al cambiar de empresa dos veces
    // seguidas): solo la última iniciada publica su resultado, para que los derechos de
    // una empresa anterior no queden puestos tras el cambio.
    QCoro::Task<AppCapacidades> cargarMisCapacidades(std::optional<QString> rolFallback = std::nullopt);

    // deSesion(), la de FuenteCapacidades: las del servicio registrado o las del rol.

    // Cierra todos los derechos y olvida la copia guardada. Una carga en curso ya no
    // publica nada.
    QCoro::Task<> limpiarTrasCierreSesion();

    // Permisos y empresas de otro usuario (editor de permisos).
    QCoro::Task<QStringList> obtenerPermisosUsuario(qint64 idUsuario, qint64 idEmpresa);
    QCoro::Task<QStringList> guardarPermisosUsuario(qint64 idUsuario, QStringList permisos, qint64 idEmpresa);
    QCoro::Task<QStringList> restablecerPermisosRol(qint64 idUsuario, qint64 idEmpresa);
    QCoro::Task<QList<Json>> obtenerEmpresasUsuario(qint64 idUsuario);
    QCoro::Task<QList<qint64>> guardarEmpresasUsuario(qint64 idUsuario, QList<qint64> idsEmpresas);
    QCoro::Task<Json> obtenerCatalogo();

private:
    AppCapacidades respaldo_(const std::optional<QString>& rolFallback);

    // Cada carga toma un número; al volver, solo publica si nadie empezó otra ni se cerró
    // la sesión mientras tanto.
    quint64 generacion_ = 0;
};

} // namespace nuvra
