/*
 * Turns a caught exception into an ErrorCapturado and passes it to one of two replaceable
 * handlers, or to the critical log when none is installed. Both reportarExcepcion functions first
 * drop TrabajoCanceladoPorCierre, then describe, then deliver. Exception types are found by
 * rethrowing inside a try, and the handlers sit in function-level statics shared by the whole
 * process.
 */
#include "marco/errores_globales.h"

#include "marco/alcance.h"

#include <QDebug>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace nuvra {

// Aquí y no en alcance.cpp: el objeto aplicación, que informa de lo que escapa de un evento,
// va en el arranque sin el resto del kit.
void relanzarSiCierre() {
    // Must run inside a catch block, because a bare throw with no exception being handled ends in
    // terminate. Other types are swallowed here, so the function returns and the caller goes on
    // handling them.
    try {
        throw;
    } catch (const TrabajoCanceladoPorCierre&) {
        throw;
    } catch (...) {
    }
}

bool esCancelacionPorCierre(const std::exception_ptr& e) {
    if (!e) return false;
    try {
        std::rethrow_exception(e);
    } catch (const TrabajoCanceladoPorCierre&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

ManejadorErrorUi& manejadorUi() {
    static ManejadorErrorUi m;
    return m;
}

ManejadorErrorPlataforma& manejadorPlataforma() {
    static ManejadorErrorPlataforma m;
    return m;
}

QString demangle(const char* nombre) {
    int estado = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> legible(abi::__cxa_demangle(nombre, nullptr, nullptr, &estado),
                                                   std::free);
    QString s = QString::fromUtf8(estado == 0 && legible ? legible.get() : nombre);
    // El nombre completo es ruido para el usuario de la consola: se queda el último tramo.
    const int plantilla = s.indexOf(QLatin1Char('<'));
    // The backward search starts at the first angle bracket, so scopes inside template arguments
    // are not taken for the cut: a::B<c::D> gives B<c::D>.
    const int corte = s.lastIndexOf(QStringLiteral("::"), plantilla < 0 ? -1 : plantilla);
    if (corte >= 0) s = s.mid(corte + 2);
    return s;
}

} // namespace

QString nombreTipoExcepcion(const std::exception& e) {
    return demangle(typeid(e).name());
}

ErrorCapturado describirExcepcion(std::exception_ptr e, const QString& pila) {
    ErrorCapturado r;
    r.excepcion = e;
    r.pila = pila;
    if (!e) {
        r.tipo = QStringLiteral("Error");
        return r;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        r.tipo = nombreTipoExcepcion(ex);
        r.texto = QString::fromUtf8(ex.what());
        // A cross cast on the object's real type: ConEstadoHttp does not derive from
        // std::exception, so a class must inherit both to match. Otherwise estadoHttp stays 0.
        if (const auto* h = dynamic_cast<const ConEstadoHttp*>(&ex)) r.estadoHttp = h->estadoHttp();
    } catch (...) {
        // There is no what() to read here, so texto stays empty. The type is only available while
        // this catch is active; a thrown 5 gives "int".
        const std::type_info* t = abi::__cxa_current_exception_type();
        r.tipo = t ? demangle(t->name()) : QStringLiteral("Error");
    }
    return r;
}

QString textoDeExcepcion(std::exception_ptr e, const QString& sinTexto) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (const TrabajoCanceladoPorCierre&) {
        // El dueño se cerró: nadie queda para leer un aviso.
        return {};
    } catch (...) {
        return sinTexto;
    }
}

ManejadorErrorUi ponerManejadorErrorUi(ManejadorErrorUi m) {
    auto previo = std::move(manejadorUi());
    manejadorUi() = std::move(m);
    return previo;
}

ManejadorErrorPlataforma ponerManejadorErrorPlataforma(ManejadorErrorPlataforma m) {
    auto previo = std::move(manejadorPlataforma());
    manejadorPlataforma() = std::move(m);
    return previo;
}

void reportarErrorUi(const ErrorCapturado& error) {
    if (manejadorUi()) {
        manejadorUi()(error);
        return;
    }
    qCritical().noquote() << "Error no capturado:" << error.tipo << error.texto;
}

bool reportarErrorPlataforma(const ErrorCapturado& error) {
    if (manejadorPlataforma()) return manejadorPlataforma()(error);
    // With no handler the error is just logged, and false tells the caller that nobody attended to
    // it.
    qCritical().noquote() << "Error no capturado:" << error.tipo << error.texto;
    return false;
}

void reportarExcepcionUi(std::exception_ptr e, const QString& contexto) {
    if (esCancelacionPorCierre(e)) return;
    reportarErrorUi(describirExcepcion(e, contexto));
}

bool reportarExcepcionPlataforma(std::exception_ptr e, const QString& origen) {
    // True means attended, so a cancellation by closing never looks like a failure to the caller.
    if (esCancelacionPorCierre(e)) return true;
    return reportarErrorPlataforma(describirExcepcion(e, origen));
}

} // namespace nuvra
