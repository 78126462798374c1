#pragma once

#include "models/empresa.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las credenciales del servicio de timbrado tal como el usuario las escribe. Solo viajan
// en la petición: no se guardan, no se registran y no se vuelven a mostrar.
struct CredencialesFacturacion {
    std::optional<QString> baseUrl{};
    std::optional<QString> apiKey{};
    std::optional<QString> signingSecret{};
};

// Cliente de las empresas del negocio: la activa, las del usuario, el alta, el logo y el
// servicio de timbrado.
class ApiEmpresaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiEmpresaService();

    void onInit() override;

    QCoro::Task<Empresa> obtenerEmpresa();
    QCoro::Task<QList<Empresa>> listarEmpresas();
    QCoro::Task<Empresa> actualizarEmpresa(Empresa datos, CredencialesFacturacion credenciales = {});
    QCoro::Task<Empresa> actualizarEmpresaPorId(qint64 idEmpresa, Empresa datos,
                                                CredencialesFacturacion credenciales = {});
    QCoro::Task<Empresa> crearEmpresa(QString nombreEmpresa);
    // Con `idEmpresa`, para esa empresa ("X-Id-Empresa") en lugar de la activa.
    QCoro::Task<Json> probarFacturacion(QString apiKey, QString baseUrl, QString signingSecret,
                                        std::optional<qint64> idEmpresa = std::nullopt);
    QCoro::Task<Empresa> borrarCredencialesFacturacion(std::optional<qint64> idEmpresa = std::nullopt);
    QCoro::Task<Empresa> subirLogoEmpresa(QString rutaLocal);
    QCoro::Task<Empresa> subirLogoEmpresaPorId(qint64 idEmpresa, QString rutaLocal);

private:
    QCoro::Task<Empresa> actualizar_(QString ruta, Empresa datos, CredencialesFacturacion credenciales);
    QCoro::Task<Empresa> subirLogo_(QString ruta, QString rutaLocal);
};

} // namespace nuvra
