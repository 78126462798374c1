#pragma once

#include "core/offline/errores_offline.h"
#include "core/offline/trabajador_base_offline.h"
#include "marco/controlador.h"
#include "marco/segundo_plano.h"

#include <QFuture>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <cassert>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <unordered_map>

namespace nuvra {

// La base SQLite de la capa offline: caché del catálogo, outbox, operaciones y ventas
// guardadas sin red, cambios pendientes de existencias y saldos, cursores de descarga y
// respuestas guardadas del servidor. Que esté abierta es la señal de que la capa offline
// existe: cerrada, cada repositorio contesta "nada guardado" y el programa trabaja solo
// en línea.
//
// La conexión del registro vive en el hilo de la ventana y hace lo corto: sentencias por
// índice que no crecen con los datos. El trabajo de SQLite que sí crece (la descarga del
// catálogo, los lotes de la subida, las lecturas de muchas filas) va por enTrabajador a la
// conexión del hilo de la base (TrabajadorBaseOffline dice quién escribe qué), y el
// trabajo de procesador que lo acompaña (decodificar JSON) corre en ese mismo hilo o en
// enSegundoPlano: nada que crezca con los datos detiene la ventana más de un cuadro.
// Las sentencias se preparan una vez por conexión y se reutilizan, siempre con valores
// ligados.
//
// Lo que confirma la conexión de la ventana está en el disco al volver (synchronous=FULL): es
// lo que el programa da por guardado (una venta sin red, una fila del outbox, una entrada del
// diario), y un corte de luz no se lo lleva. Lo que nadie espera ver guardado fila por fila se
// confirma ahí con ConfirmacionDiferida; la conexión del hilo de la base confirma así todo lo
// suyo (synchronous=NORMAL: llega al disco con el siguiente volcado).
class OfflineDb : public Servicio {
    Q_OBJECT
public:
    static constexpr int versionEsquema = 6;
    static QString nombreArchivo() { return QStringLiteral("nuvra_offline.db"); }
    // La carpeta de datos del usuario, nunca la de trabajo del proceso.
    static QString rutaPorOmision();

    // Sin ruta se usa rutaPorOmision(); las pruebas dan la suya.
    explicit OfflineDb(QString ruta = {});
    ~OfflineDb() override;

    // La conexión del hilo de la base: abre la base ya creada sin tocar su esquema ni sus
    // filas. Solo la crea TrabajadorBaseOffline, en su hilo.
    static std::unique_ptr<OfflineDb> conexionDeTrabajo(QString ruta);

    // La base registrada cuando está abierta; nullptr si no hay o está cerrada. Es la
    // primera pregunta de cada operación de los repositorios.
    static OfflineDb* abiertaEnRegistro();

    // Abre la base (crea o actualiza el esquema) y termina con el propio servicio. Nunca
    // falla: si algo sale mal, lo anota y deja la base cerrada. Abierta ya, no hace nada.
    // Cerrada (el disco lleno, otro programa la tenía), se vuelve a intentar cada
    // esperaReintento mientras siga así, y en cada reintentarApertura(); en una unidad sin
    // candados de archivo, solo en reintentarApertura().
    QCoro::Task<OfflineDb*> init();
    // Tras init, con la base cerrada: la intenta abrir otra vez (la corrida de
    // sincronización y "Sincronizar" lo piden). Devuelve si quedó abierta.
    QCoro::Task<bool> reintentarApertura();
    // La de la base registrada; false si no hay.
    static QCoro::Task<bool> reintentarRegistrada();
    // Cada cuánto se reintenta sola una base cerrada. Las pruebas lo acortan.
    static void ponerEsperaReintento(std::chrono::milliseconds espera);
    // Cuánto espera la primera apertura a otro programa que tenga la base ocupada (5 s). Las
    // pruebas lo acortan.
    static void ponerEsperaOcupadaArranque(std::chrono::milliseconds espera);
    bool abierta() const { return abierta_; }
    QString ruta() const { return rutaEfectiva_; }
    // Por qué la última apertura dejó la base cerrada ("el disco está lleno"…); vacío si abrió.
    QString problema() const { return problema_; }

    // La conexión abierta; sin ella lanza ErrorEstadoOffline con el texto de siempre.
    QSqlDatabase db() const;

    void onClose() override;

Q_SIGNALS:
    // El reintento periódico abrió la base que había quedado cerrada: lo guardado sin red ya
    // puede contarse y subir.
    void reabiertaPorReintento();

public:
    // Sentencias con valores ligados. Sin conexión lanzan ErrorEstadoOffline; un fallo de
    // SQLite, ErrorSqlOffline.
    // Devuelve las filas afectadas.
    int ejecutar(const QString& sql, const QVariantList& valores = {});
    // Devuelve el rowid de la fila insertada.
    qint64 insertar(const QString& sql, const QVariantList& valores = {});
    // Primera columna de la primera fila; QVariant nulo si no hay filas.
    QVariant valor(const QString& sql, const QVariantList& valores = {});
    // Llama a porFila(const QSqlQuery&) por cada fila. Si porFila devuelve bool, false
    // corta el recorrido. porFila no debe volver a usar la misma sentencia.
    template <class F> void recorrer(const QString& sql, const QVariantList& valores, F&& porFila);
    // Los nombres de columna de una tabla, en su orden (PRAGMA table_info).
    QStringList columnas(const QString& tabla);

    // Corre trabajo(OfflineDb&) en el hilo de la base, con su conexión, y lo espera sin
    // detener el ciclo de eventos; quien espera sigue en su hilo. Una excepción del trabajo
    // se vuelve a lanzar en quien espera. El trabajo recibe copias: nada de widgets, del
    // registro ni de la conexión de la ventana. Sin base abierta lanza ErrorEstadoOffline.
    template <class F> auto enTrabajador(F trabajo) -> QCoro::Task<std::invoke_result_t<F&, OfflineDb&>>;

private:
    friend class TransaccionOffline;
    friend class ConfirmacionDiferida;
    // Arma en memoria la base de referencia con los mismos pasos (offline_db_reparacion.cpp).
    friend void completarEsquemaOffline(OfflineDb& db);

    QSqlQuery& correr_(const QString& sql, const QVariantList& valores);
    QSqlQuery& preparada_(const QString& sql);
    void ajustarSincronia_();
    TrabajadorBaseOffline& trabajador_();
    // Lo confirmado en esta conexión: que el hilo del volcado lo copie a la base.
    void pedirVolcado_();
    QCoro::Task<> llenarCodigosPendientes_();
    void abrir_();
    void migrar_();
    void crearVersion1_();
    void pasoVersion2_();
    void pasoVersion3_();
    void pasoVersion4_();
    void pasoVersion5_();
    void pasoVersion6_();
    void agregarColumna_(const QString& tabla, const QString& definicion);
    void cerrar_();
    void programarReintento_();
    QCoro::Task<> reintentarPorTemporizador_();

    QString ruta_;
    QString rutaEfectiva_;
    QString nombreConexion_;
    QString problema_;
    bool abierta_ = false;
    bool deTrabajo_ = false;
    // init ya corrió: desde entonces una base cerrada se reintenta.
    bool iniciada_ = false;
    // El problema ya contado al usuario; otro reintento con el mismo no lo repite.
    QString problemaAvisado_;
    std::unique_ptr<QTimer> reintento_;
    int profundidadTransaccion_ = 0;
    // Lo que pide ConfirmacionDiferida y lo que tiene puesto la conexión de la ventana.
    bool sincroniaDiferida_ = false;
    bool sincroniaEnDiferida_ = false;
    std::unique_ptr<TrabajadorBaseOffline> trabajadorBase_;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> sentencias_;
};

// Transacción sobre la base local, con alcance: se deshace sola si no se confirmó. Dentro
// de otra abierta usa un punto de guardado, así un repositorio puede escribir las filas
// de otro dentro de su propia transacción. Nada que espere (co_await) debe quedar dentro.
class TransaccionOffline {
public:
    explicit TransaccionOffline(OfflineDb& db);
    ~TransaccionOffline();
    TransaccionOffline(const TransaccionOffline&) = delete;
    TransaccionOffline& operator=(const TransaccionOffline&) = delete;

    void confirmar();
    OfflineDb& db() { return db_; }

private:
    OfflineDb& db_;
    int nivel_;
    bool terminada_ = false;
};

// Mientras vive, lo que se confirma en la conexión de la ventana no espera al disco: llega con el
// siguiente volcado o la siguiente confirmación completa. Es para lo que nadie espera ver
// guardado fila por fila (la copia de una lectura del servidor), que un corte de luz puede
// llevarse sin que falte nada que el programa haya dado por guardado; si el programa solo cae,
// no se pierde. Lo demás de esa conexión se confirma en el disco. Dentro de una transacción ya
// abierta no cambia nada.
class ConfirmacionDiferida {
public:
    explicit ConfirmacionDiferida(OfflineDb& db);
    ~ConfirmacionDiferida();
    ConfirmacionDiferida(const ConfirmacionDiferida&) = delete;
    ConfirmacionDiferida& operator=(const ConfirmacionDiferida&) = delete;

private:
    OfflineDb& db_;
    bool anterior_;
};

template <class F> void OfflineDb::recorrer(const QString& sql, const QVariantList& valores, F&& porFila) {
    QSqlQuery& q = correr_(sql, valores);
    struct Terminar {
        QSqlQuery& q;
        ~Terminar() { q.finish(); }
    } terminar{q};
    while (q.next()) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, const QSqlQuery&>, bool>) {
            if (!porFila(std::as_const(q))) break;
        } else {
            porFila(std::as_const(q));
        }
    }
}

template <class F>
auto OfflineDb::enTrabajador(F trabajo) -> QCoro::Task<std::invoke_result_t<F&, OfflineDb&>> {
    using T = std::invoke_result_t<F&, OfflineDb&>;
    // Esperar al hilo de la base suspende a quien llama: una transacción abierta aquí quedaría
    // abierta mientras el ciclo de eventos corre otras escrituras dentro de ella.
    assert(profundidadTransaccion_ == 0 && "espera al hilo de la base con una transacción de la ventana abierta");
    if (!abierta_ || deTrabajo_) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    // El resultado se mueve a quien espera: el de QFuture se copia al leerlo, y copiar en el
    // hilo de la ventana decenas de miles de filas leídas aquí costaba tanto como leerlas.
    using Guardado = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
    auto resultado = std::make_shared<Guardado>();
    auto promesa = std::make_shared<QPromise<void>>();
    QFuture<void> futuro = promesa->future();
    promesa->start();
    // std::function pide copiar: el trabajo va en una caja compartida y se mueve solo una vez.
    auto caja = std::make_shared<F>(std::move(trabajo));
    trabajador_().encargar([promesa, caja, resultado](OfflineDb* db) {
        try {
            if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
            if constexpr (std::is_void_v<T>) {
                (*caja)(*db);
            } else {
                resultado->emplace((*caja)(*db));
            }
        } catch (...) {
            promesa->setException(std::current_exception());
        }
        promesa->finish();
    });
    auto fin = alTerminar(std::move(futuro));
    co_await std::move(fin);
    if constexpr (!std::is_void_v<T>) co_return std::move(**resultado);
}

} // namespace nuvra
