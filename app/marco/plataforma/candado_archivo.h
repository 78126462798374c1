#pragma once

#include <QFile>
#include <QString>

namespace nuvra {

// Un candado exclusivo del sistema sobre un archivo: lo tiene quien lo tomó mientras su manija
// siga abierta, y el sistema lo suelta solo si el proceso muere (kill -9, un corte de luz). Dos
// manijas del mismo proceso también se excluyen. Soltarlo no borra el archivo.
class CandadoArchivo {
public:
    CandadoArchivo() = default;
    ~CandadoArchivo();
    CandadoArchivo(const CandadoArchivo&) = delete;
    CandadoArchivo& operator=(const CandadoArchivo&) = delete;

    // Abre (o crea) el archivo del candado, sin tomarlo. Lo que revisarArchivoPropio rechaza
    // (un enlace, una carpeta, un archivo ajeno) no se abre: false.
    bool abrir(const QString& ruta);
    // Lo toma si está libre, sin esperar.
    bool intentar();
    void soltar();
    bool tomado() const { return tomado_; }

private:
    QFile archivo_;
    bool tomado_ = false;
};

} // namespace nuvra
