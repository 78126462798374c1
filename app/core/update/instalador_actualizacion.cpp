#include "core/update/instalador_actualizacion.h"

#include "core/ui/confirmacion_dialogo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <stdexcept>

#ifdef Q_OS_WIN
// windows.h antes que las otras cabeceras de Windows: ellas usan sus tipos.
// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wintrust.h>
// clang-format on
#endif

namespace nuvra {

namespace {

std::shared_ptr<InstaladorActualizacion>& instaladorProceso() {
    static std::shared_ptr<InstaladorActualizacion> i;
    return i;
}

#ifdef Q_OS_WIN
// Lo descargado se ejecuta con los permisos del usuario: solo si trae una firma de código
// válida y de confianza.
bool firmaVerifica(const QString& ruta) {
    const std::wstring archivo = QFileInfo(ruta).absoluteFilePath().toStdWString();
    WINTRUST_FILE_INFO info{};
    info.cbStruct = sizeof(info);
    info.pcwszFilePath = archivo.c_str();
    WINTRUST_DATA datos{};
    datos.cbStruct = sizeof(datos);
    datos.dwUIChoice = WTD_UI_NONE;
    datos.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    datos.dwUnionChoice = WTD_CHOICE_FILE;
    datos.pFile = &info;
    datos.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID accion = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG r = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &accion, &datos);
    datos.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &accion, &datos);
    return r == ERROR_SUCCESS;
}
#endif

} // namespace

std::shared_ptr<InstaladorActualizacion> InstaladorActualizacion::actual() {
    auto& i = instaladorProceso();
    if (!i) i = std::make_shared<InstaladorActualizacionSistema>();
    return i;
}

void InstaladorActualizacion::reemplazar(std::shared_ptr<InstaladorActualizacion> instalador) {
    instaladorProceso() = std::move(instalador);
}

QCoro::Task<bool> InstaladorActualizacionSistema::preguntarInstalar(QString titulo, QString texto,
                                                                    QString textoAceptar,
                                                                    QString textoCancelar) {
    ConfirmacionDialogo::Opciones op;
    op.textoCancelar = textoCancelar;
    auto tarea = ConfirmacionDialogo::mostrar(texto, textoAceptar, titulo, op);
    const bool si = co_await std::move(tarea);
    co_return si;
}

void InstaladorActualizacionSistema::iniciar(const QString& ruta, const QStringList& argumentos) {
#ifdef Q_OS_WIN
    if (!QFileInfo::exists(ruta)) throw std::runtime_error("El instalador ya no está en el disco");
    if (!firmaVerifica(ruta)) {
        throw std::runtime_error("La firma del instalador no es válida; no se ejecutó");
    }
    // Lista de argumentos, sin intérprete de comandos de por medio.
    if (!QProcess::startDetached(ruta, argumentos)) {
        throw std::runtime_error("El sistema no pudo iniciar el instalador");
    }
#else
    Q_UNUSED(ruta);
    Q_UNUSED(argumentos);
    throw std::runtime_error("La instalación automática solo está disponible en Windows");
#endif
}

void InstaladorActualizacionSistema::salirDelPrograma() {
    // Fuera de la pila de quien pidió salir: así terminan sus corrutinas antes del cierre.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

} // namespace nuvra
