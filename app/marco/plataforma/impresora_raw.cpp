#include "marco/plataforma/impresora_raw.h"

#include "marco/segundo_plano.h"

#include <QtGlobal>
#include <stdexcept>
#include <string>

#ifdef Q_OS_WIN
#include <vector>
#include <windows.h>
#include <winspool.h>
#else
#include "marco/plataforma/funcion_de_biblioteca.h"
#include "nuvra/cups_biblioteca.h"

#include <QLibrary>
#include <cups/cups.h>
#endif

namespace nuvra {

namespace {

std::runtime_error errorAbrirImpresora(const QString& impresora, const QString& detalle) {
    return std::runtime_error(
        QStringLiteral(u"No se pudo abrir la impresora \"%1\" (%2)").arg(impresora, detalle).toStdString());
}

#ifdef Q_OS_WIN

// Cada salida después de OpenPrinterW cierra la impresora, y después de StartDocPrinterW
// termina el documento antes de cerrarla.
void enviarSpooler(const QByteArray& datos, const QString& trabajo, const QString& impresora) {
    std::wstring nombre = impresora.toStdWString();
    HANDLE h = nullptr;
    if (!OpenPrinterW(nombre.data(), &h, nullptr))
        throw errorAbrirImpresora(impresora, QStringLiteral("error %1").arg(GetLastError()));
    std::wstring documento = trabajo.toStdWString();
    std::wstring tipo = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = documento.data();
    info.pOutputFile = nullptr;
    info.pDatatype = tipo.data();
    if (StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        const DWORD e = GetLastError();
        ClosePrinter(h);
        throw std::runtime_error(QStringLiteral(u"StartDocPrinter falló (error %1)").arg(e).toStdString());
    }
    StartPagePrinter(h);
    std::vector<BYTE> buffer(datos.begin(), datos.end());
    DWORD escritos = 0;
    const BOOL ok = WritePrinter(h, buffer.data(), DWORD(buffer.size()), &escritos);
    // El código se toma antes de las llamadas que siguen, que lo pisarían.
    const DWORD codigo = GetLastError();
    EndPagePrinter(h);
    if (!ok || escritos < DWORD(buffer.size())) {
        EndDocPrinter(h);
        ClosePrinter(h);
        throw std::runtime_error(QStringLiteral(u"WritePrinter falló (error %1)").arg(codigo).toStdString());
    }
    EndDocPrinter(h);
    ClosePrinter(h);
}

#else

// libcups arrastra una treintena de bibliotecas y solo hace falta al imprimir en crudo: se
// carga la primera vez, no al arrancar.
struct FuncionesCups {
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsSetServer) setServer = nullptr;
    QString error;
};

FuncionesCups cargarCups() {
    FuncionesCups f;
    static QLibrary biblioteca(QStringLiteral(NUVRA_CUPS_BIBLIOTECA));
    if (!biblioteca.load()) {
        f.error =
            QStringLiteral(u"no se pudo cargar la biblioteca de impresión: %1").arg(biblioteca.errorString());
        return f;
    }
    const bool completas = resolverFuncion(biblioteca, f.createJob, "cupsCreateJob") &&
                           resolverFuncion(biblioteca, f.startDocument, "cupsStartDocument") &&
                           resolverFuncion(biblioteca, f.writeRequestData, "cupsWriteRequestData") &&
                           resolverFuncion(biblioteca, f.finishDocument, "cupsFinishDocument") &&
                           resolverFuncion(biblioteca, f.cancelJob, "cupsCancelJob2") &&
                           resolverFuncion(biblioteca, f.lastError, "cupsLastError") &&
                           resolverFuncion(biblioteca, f.getNamedDest, "cupsGetNamedDest") &&
                           resolverFuncion(biblioteca, f.getOption, "cupsGetOption") &&
                           resolverFuncion(biblioteca, f.freeDests, "cupsFreeDests") &&
                           resolverFuncion(biblioteca, f.setServer, "cupsSetServer");
    if (!completas)
        f.error = QStringLiteral(u"la biblioteca de impresión no trae todas sus funciones: %1")
                      .arg(biblioteca.errorString());
    return f;
}

// Lo que quiere decir un código de CUPS para quien está en el mostrador.
QString detalleErrorCups(ipp_status_t codigo) {
    switch (codigo) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral(u"no existe en el sistema de impresión de este equipo");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral(u"no está aceptando trabajos en el sistema de impresión");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral(u"el servicio de impresión del equipo no responde");
    default:
        return QStringLiteral("error %1").arg(int(codigo));
    }
}

// Una cola en pausa acepta el trabajo y lo retiene sin imprimirlo: se revisa antes de
// mandarlo, para que el ticket no quede como impreso sin haber salido.
void revisarColaCups(const FuncionesCups& f, const QString& impresora, const QByteArray& nombre) {
    cups_dest_t* destino = f.getNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
    if (!destino) throw errorAbrirImpresora(impresora, detalleErrorCups(f.lastError()));
    const char* estado = f.getOption("printer-state", destino->num_options, destino->options);
    const char* acepta = f.getOption("printer-is-accepting-jobs", destino->num_options, destino->options);
    const bool enPausa = estado && qstrcmp(estado, "5") == 0;
    const bool rechaza = acepta && qstrcmp(acepta, "false") == 0;
    f.freeDests(1, destino);
    if (enPausa)
        throw errorAbrirImpresora(
            impresora,
            QStringLiteral(u"está en pausa en el sistema de impresión; reanúdala y vuelve a imprimir"));
    if (rechaza) throw errorAbrirImpresora(impresora, detalleErrorCups(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS));
}

// Un trabajo de un solo documento crudo, titulado con el nombre del trabajo. Si algo falla
// después de crearlo, se cancela para no dejarlo retenido en la cola.
void enviarCups(const QByteArray& datos, const QString& trabajo, const QString& impresora) {
    static const FuncionesCups f = cargarCups();
    if (!f.error.isEmpty()) throw errorAbrirImpresora(impresora, f.error);
    const QByteArray nombre = impresora.toUtf8();
    const QByteArray titulo = trabajo.toUtf8();
    // La biblioteca recuerda por hilo el servidor y su conexión; el hilo del grupo que manda
    // este trabajo pudo usar otro antes. Cada trabajo vuelve a leerlo (CUPS_SERVER, client.conf).
    f.setServer(nullptr);
    revisarColaCups(f, impresora, nombre);
    const int id = f.createJob(CUPS_HTTP_DEFAULT, nombre.constData(), titulo.constData(), 0, nullptr);
    if (id == 0) throw errorAbrirImpresora(impresora, detalleErrorCups(f.lastError()));
    if (f.startDocument(CUPS_HTTP_DEFAULT, nombre.constData(), id, titulo.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        const int e = int(f.lastError());
        f.cancelJob(CUPS_HTTP_DEFAULT, nombre.constData(), id, 0);
        throw std::runtime_error(QStringLiteral(u"StartDocPrinter falló (error %1)").arg(e).toStdString());
    }
    const bool escrito = f.writeRequestData(CUPS_HTTP_DEFAULT, datos.constData(), size_t(datos.size())) ==
                         HTTP_STATUS_CONTINUE;
    // El documento se termina siempre: deja libre la conexión aunque la escritura fallara.
    const bool terminado =
        f.finishDocument(CUPS_HTTP_DEFAULT, nombre.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!escrito || !terminado) {
        const int e = int(f.lastError());
        f.cancelJob(CUPS_HTTP_DEFAULT, nombre.constData(), id, 0);
        throw std::runtime_error(QStringLiteral(u"WritePrinter falló (error %1)").arg(e).toStdString());
    }
}

#endif

class ImpresoraRawSistema : public ImpresoraRaw {
public:
    // Las llamadas del sistema bloquean: van en el grupo de hilos.
    QCoro::Task<> enviar(QByteArray datos, QString trabajo, QString impresora) override {
        auto envio = [datos = std::move(datos), trabajo = std::move(trabajo),
                      impresora = std::move(impresora)]() {
#ifdef Q_OS_WIN
            enviarSpooler(datos, trabajo, impresora);
#else
            enviarCups(datos, trabajo, impresora);
#endif
            return true;
        };
        auto tarea = enSegundoPlano(std::move(envio));
        co_await std::move(tarea);
    }
};

std::shared_ptr<ImpresoraRaw>& impresoraRawDelProceso() {
    static std::shared_ptr<ImpresoraRaw> i = std::make_shared<ImpresoraRawSistema>();
    return i;
}

} // namespace

ImpresoraRaw& ImpresoraRaw::actual() {
    return *impresoraRawDelProceso();
}

void ImpresoraRaw::reemplazar(std::shared_ptr<ImpresoraRaw> impresora) {
    impresoraRawDelProceso() = impresora ? std::move(impresora) : std::make_shared<ImpresoraRawSistema>();
}

} // namespace nuvra
