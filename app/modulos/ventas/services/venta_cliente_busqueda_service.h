#pragma once

#include "marco/controlador.h"
#include "marco/resultado.h"
#include "models/cliente.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiClienteService;

// El buscador de clientes del editor de ventas: sugerencias mientras se escribe (a lo más
// 8), la lista completa para el selector, la lectura de un cliente que nunca falla y el
// alta con su id resuelto. Sin red y con la base local abierta busca en la caché.
//
// Cada tecla lanza una búsqueda y pueden cruzarse: solo la más reciente escribe las
// sugerencias, y la lista del servidor se pide una sola vez aunque varias la esperen.
class VentaClienteBusquedaService : public Servicio {
    Q_OBJECT
public:
    static constexpr int kMaxSugerencias = 8;

    QProperty<QList<Cliente>> sugerenciasClientes;
    QProperty<bool> cargandoClientesBusqueda{false};
    // Los visibles del servidor, pedidos una vez; los creados desde el editor van primero.
    QList<Cliente> clientesCargados;

    QCoro::Task<> buscarClientes(QString texto);
    void limpiarSugerencias();
    QCoro::Task<QList<Cliente>> obtenerClientesSeleccionables();
    QCoro::Task<std::optional<Cliente>> obtenerClientePorIdSilencioso(qint64 idCliente);
    // El alta; guardada en el equipo (se cortó la conexión mientras esperaba), la copia local
    // con su id temporal, con la que la venta sigue.
    QCoro::Task<Resultado<Cliente>> crearCliente(Cliente cliente);
    // Un alta que volvió sin id se busca por nombre y cifras del teléfono.
    QCoro::Task<Cliente> resolverClienteConId(Cliente cliente);
    void registrarClienteEnCache(const Cliente& cliente);

    // Los que contienen la consulta (ya en minúsculas) en nombre, alias o id, en orden.
    static QList<Cliente> filtrarSugerencias(const QList<Cliente>& clientes, const QString& consulta);
    // Sin red, con la conectividad y la base local registradas y la base abierta.
    static bool sinConexionConBaseLocal();

Q_SIGNALS:
    void cargaClientesTerminada();

private:
    ApiClienteService& api_();
    // Las sugerencias de la copia local (sin red), a lo más kMaxSugerencias.
    QCoro::Task<QList<Cliente>> sugerenciasDeCache_(QString consulta);
    // Las lecturas del servidor, con la búsqueda del cliente HTTP dentro de la espera.
    QCoro::Task<QList<Cliente>> clientesDelServidor_();
    QCoro::Task<Cliente> clientePorIdDelServidor_(qint64 idCliente);

    quint64 ultimaBusqueda_ = 0;
    bool cargaEnCurso_ = false;
    bool listaCargada_ = false;
    // Las altas hechas mientras la lista del servidor viene en camino, la más nueva primero:
    // la respuesta, pedida antes de ellas, no las trae y no debe borrarlas.
    QList<Cliente> altasDuranteCarga_;
};

} // namespace nuvra
