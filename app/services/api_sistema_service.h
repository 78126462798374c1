#pragma once

#include "core/gps/recorrido_gps_servidor.h"
#include "models/config_ia.h"
#include "services/api_cliente_base.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de administración y diagnóstico: proveedores de IA, estado de las
// notificaciones y respaldo SQL. Las llaves de los proveedores nunca esperan en la cola
// sin conexión ni quedan en la caché. Da además el recorrido GPS guardado del usuario: al
// crearse se da a conocer al núcleo como su RecorridoGpsServidor.
class ApiSistemaService : public ApiClienteBase, public RecorridoGpsServidor {
    Q_OBJECT
public:
    ApiSistemaService();

    QCoro::Task<ConfigIa> obtenerConfigIa();
    QCoro::Task<ConfigIa> guardarConfigIa(QList<ConfigIaProveedorCambio> proveedores, bool ocrLocalActivo,
                                          int timeoutMs);
    QCoro::Task<QList<CuotaProveedorIa>> obtenerCuotasIa();
    QCoro::Task<CuotaProveedorIa> obtenerCuotaProveedorIa(QString proveedor, QString apiKey = {},
                                                          QString modelo = {});
    QCoro::Task<ResultadoPruebaIa> probarProveedorIa(QString proveedor, QString apiKey = {}, QString modelo = {});
    QCoro::Task<Json> estadoFcm();
    QCoro::Task<QList<Json>> listarAuditoriaFcm();
    QCoro::Task<QString> descargarRespaldoEstructuraSql();
    QCoro::Task<QString> descargarRespaldoDatosSql();
    QCoro::Task<Json> importarRespaldoSql(QByteArray datos, QString nombreArchivo);
    // Lo mismo leyendo el archivo mientras se envía: un respaldo de cientos de MB no pasa
    // entero por la memoria.
    QCoro::Task<Json> importarRespaldoSqlDesdeArchivo(QString ruta, QString nombreArchivo);
    // Lo más que pesa un respaldo que se importa; uno mayor se rechaza antes de leerlo.
    static constexpr qint64 limiteRespaldoSqlBytes = 512LL * 1024 * 1024;
    QCoro::Task<QString> descargarMiRecorridoTxt(QString dia) override;

private:
    QCoro::Task<QString> descargarSql_(QString ruta);
    QCoro::Task<Json> importarSql_(FormularioMultiparte formulario);
};

} // namespace nuvra
