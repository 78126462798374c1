#pragma once

#include "marco/controlador.h"
#include "marco/errores_globales.h"
#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace nuvra {

// En este orden: la posición da la etiqueta del texto exportado.
enum class AppConsoleLevel { info, warning, error };

QString nombreNivel(AppConsoleLevel nivel);   // "info", "warning", "error" (forma guardada)
QString etiquetaNivel(AppConsoleLevel nivel); // "INFO", "WARN", "ERROR" (texto exportado)

// Una línea de la consola. No se modifica después de creada.
struct AppConsoleEntry {
    int id = 0;
    QDateTime ts;
    AppConsoleLevel level = AppConsoleLevel::info;
    QString src;
    QString msg;
    std::optional<QString> st;

    Json toJson() const;
    // Tolerante: lo que no se entiende toma su valor por omisión (nivel info, id 0,
    // hora actual, fuente "App"), y el cargador descarta lo que queda en info.
    static AppConsoleEntry fromJson(const Json& mapa);

    bool operator==(const AppConsoleEntry&) const = default;
};

// La consola de diagnóstico del programa: guarda avisos y errores con una etiqueta de
// origen, recibe los errores no capturados por los ganchos globales y conserva los 600
// más recientes entre reinicios. Todo corre en el hilo de la interfaz.
class AppConsoleService : public Servicio {
    Q_OBJECT
public:
    static constexpr int maximoEntradas = 600;
    static constexpr int esperaPersistirMs = 400;
    static inline const QString clavePersistencia = QStringLiteral("app_console_fallos_v1");
    // Fuente de los errores y mensajes que llegan del propio Qt.
    static inline const QString fuenteQt = QStringLiteral("Qt");

    AppConsoleService();
    ~AppConsoleService() override;

    // Lo que muestra la pantalla de consola, de lo más antiguo a lo más nuevo. Se
    // reemplaza entera en cada cambio.
    QProperty<QList<AppConsoleEntry>> entradas;

    // Ninguna de las tres falla ni bloquea.
    void registrarError(const QString& mensaje, const QString& fuente = {},
                        const QString& pila = {}) noexcept;
    void registrarWarning(const QString& mensaje, const QString& fuente = {}) noexcept;
    // En la versión de entrega la información no se conserva: se acepta y se descarta.
    void registrarInfo(const QString& mensaje, const QString& fuente = {}) noexcept;

    QString exportarTodoComoTexto() const;
    static QString formatearEntrada(const AppConsoleEntry& entrada);
    void limpiarConsola();

    // Instala los ganchos globales de errores (los de la aplicación, el manejador de
    // mensajes de Qt y std::terminate) y empieza a cargar el registro guardado. Solo la
    // primera llamada hace algo.
    void instalarHooks();

    void onClose() override;

    // Quién sabe si el usuario está cerrando su sesión a mano (lo sabe el repositorio de
    // sesión). Mientras dure, los errores no capturados se anotan pero no siguen al
    // manejador anterior: el cierre deja fallar peticiones en vuelo y eso no es un fallo
    // del programa. Sin consulta puesta, nunca hay cierre en curso.
    static void ponerConsultaCierreSesion(std::function<bool()> consulta);

private:
    void agregar_(AppConsoleLevel nivel, const QString& mensaje, const QString& fuente,
                  const QString& pila) noexcept;
    void programarAgregarEntrada_(AppConsoleEntry entrada);
    void volcarPendientes_();
    void aplicarEntrada_(AppConsoleEntry entrada);
    void programarPersistir_();
    void persistirAhora_() noexcept;
    void cargarPersistidosYRegistrarArranque_();
    void cargarDesdeDisco_() noexcept;
    void registrarArranque_();

    void manejarErrorUi_(const ErrorCapturado& error);
    bool manejarErrorPlataforma_(const ErrorCapturado& error);
    void anotarErrorCrudo_(const ErrorCapturado& error, const QString& fuente);
    // Caminos de salida del proceso (qFatal, terminate): anotar y guardar ya mismo.
    void anotarAntesDeMorir_(AppConsoleLevel nivel, const QString& mensaje, const QString& fuente,
                             const QString& pila) noexcept;

    static void manejadorMensajesQt_(QtMsgType tipo, const QMessageLogContext& contexto,
                                     const QString& texto);
    static void manejadorTerminate_();

    // El id más alto guardado se lee la primera vez que hace falta numerar o unir lo
    // guardado, no al crear la consola en el arranque.
    int& ultimoId_() noexcept;
    std::optional<int> ultimoIdNumerado_;
    bool hooksInstalados_ = false;
    bool persistenciaLista_ = false;
    QList<AppConsoleEntry> pendientes_;
    bool volcadoProgramado_ = false;
    QTimer timerPersistir_;
    ManejadorErrorUi manejadorErrorUiPrevio_;
    ManejadorErrorPlataforma manejadorErrorPlataformaPrevio_;
};

// Deja en la consola cuántos registros de una respuesta se omitieron por inválidos (un texto
// enorme, un id fuera de rango, un precio negativo). `que` nombra la lista: "artículos".
// Se puede llamar desde cualquier hilo.
void anotarRegistrosOmitidos(qsizetype cuantos, const QString& que);

} // namespace nuvra
