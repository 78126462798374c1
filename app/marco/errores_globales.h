#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace nuvra {

// Lo que se sabe de un error no capturado: el nombre del tipo de la excepción (sin el
// espacio de nombres), su texto y, cuando lo hay, la pila o el contexto.
struct ErrorCapturado {
    QString tipo;
    QString texto;
    QString pila;
    std::exception_ptr excepcion;
    // Estado HTTP de la respuesta cuando el error es una petición fallida; 0 si no.
    int estadoHttp = 0;
};

// Lo implementan los errores que traen una respuesta HTTP, para que los ganchos globales
// reconozcan, por ejemplo, una sesión vencida sin depender del cliente HTTP.
class ConEstadoHttp {
public:
    virtual ~ConEstadoHttp() = default;
    virtual int estadoHttp() const = 0;
};

ErrorCapturado describirExcepcion(std::exception_ptr e, const QString& pila = {});

// El texto de una excepción para un aviso o una bitácora; `sinTexto` cuando no es una
// std::exception.
QString textoDeExcepcion(std::exception_ptr e, const QString& sinTexto);

// Nombre legible del tipo de una excepción: "runtime_error", "ErrorHttp"…
QString nombreTipoExcepcion(const std::exception& e);

// Los dos ganchos globales de errores. El de interfaz recibe lo que falla dentro del
// ciclo de eventos (manejadores de eventos y avisos críticos de Qt); el de plataforma,
// lo que escapa de una corrutina lanzada sin esperar y lo que llegaría a terminate.
// El de plataforma contesta si el error quedó atendido.
using ManejadorErrorUi = std::function<void(const ErrorCapturado&)>;
using ManejadorErrorPlataforma = std::function<bool(const ErrorCapturado&)>;

// Instalan un manejador y devuelven el anterior (que puede estar vacío).
ManejadorErrorUi ponerManejadorErrorUi(ManejadorErrorUi m);
ManejadorErrorPlataforma ponerManejadorErrorPlataforma(ManejadorErrorPlataforma m);

void reportarErrorUi(const ErrorCapturado& error);
bool reportarErrorPlataforma(const ErrorCapturado& error);

// Azúcar: describe la excepción en curso y la manda al gancho correspondiente.
void reportarExcepcionUi(std::exception_ptr e, const QString& contexto = {});
bool reportarExcepcionPlataforma(std::exception_ptr e, const QString& origen = {});

} // namespace nuvra
